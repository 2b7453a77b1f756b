#pragma once
// The app's first screen, whatever the data folder's drive does. The stored session and the
// settings file are read off the loop (UserDefaults, AppSettings); until both are in, the window
// shows the welcome screen's picture without its ways on, saying "等待磁盘" once
// kWaitingWordDelay has passed, so no request leaves before the server address is known. Once
// both are in, the window shows what the session calls for: the tab bar of a user logged in,
// the welcome screen with its ways on otherwise. At kPatience the start goes on without the
// settings file, and a session not read by then is given up: the welcome screen offers its ways
// on and says the session could not be read. What the person does then is kept in memory and
// applied over the stored session once that is in, never written in its place; a read that comes
// that late still takes a person who is still on the welcome screen to what the session calls for.
#include "kit/foundation/Timer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "shell/LoadingViewController.h"

#include <functional>
#include <memory>

namespace lz {

class SessionStart : public std::enable_shared_from_this<SessionStart> {
 public:
  using RootForSession = std::function<std::shared_ptr<kit::ViewController>()>;

  static constexpr double kWaitingWordDelay = 0.3;
  // How long the welcome screen waits for the stored session before it lets the person go on.
  static constexpr double kPatience = 10;
  static constexpr const char* kWaitingWord = "等待磁盘";
  static constexpr const char* kGivenUpWord = "磁盘无响应，未能读取登录信息";

  // Puts the first screen in `window`, then follows the read while the answer is kept.
  static std::shared_ptr<SessionStart> begin(const kit::WindowPtr& window, RootForSession rootForSession);

  SessionStart(const kit::WindowPtr& window, RootForSession rootForSession);
  ~SessionStart();
  SessionStart(const SessionStart&) = delete;
  SessionStart& operator=(const SessionStart&) = delete;

 private:
  void wait();
  void sayWaiting();
  void sessionRead();
  void giveUp();
  std::shared_ptr<kit::Timer> after(double seconds, void (SessionStart::*step)());

  std::weak_ptr<kit::Window> window_;
  RootForSession rootForSession_;
  std::shared_ptr<LoadingViewController> welcome_;
  std::shared_ptr<kit::NavigationController> stack_;
  std::shared_ptr<kit::Timer> waitingWord_;
  std::shared_ptr<kit::Timer> patience_;
};

}  // namespace lz
