/*
 * Picks the window's first root screen without blocking on the disk. begin either sets the final
 * root at once or calls wait, after which the two read callbacks and two one-shot timers decide
 * how the start goes on. Callbacks and timers hold only weak references, so the pointer begin
 * returns must be kept for the wait to lead anywhere.
 */
#include "shell/SessionStart.h"

#include "app/AppSettings.h"
#include "kit/foundation/UserDefaults.h"

#include <utility>

namespace lz {

std::shared_ptr<SessionStart> SessionStart::begin(const kit::WindowPtr& window, RootForSession rootForSession) {
  auto start = std::make_shared<SessionStart>(window, std::move(rootForSession));
  auto& defaults = kit::UserDefaults::standard();
  if (defaults.isRead() && AppSettings::isSettled()) {
    window->setRootViewController(start->rootForSession_());
    return start;
  }
  start->wait();
  // Given to both sources and checking both each time: the source that comes in first finds the
  // other missing and does nothing, the second moves on to sessionRead.
  const auto oneIn = [weak = std::weak_ptr<SessionStart>(start)] {
    auto self = weak.lock();
    if (self && kit::UserDefaults::standard().isRead() && AppSettings::isSettled()) self->sessionRead();
  };
  defaults.whenRead(oneIn);
  AppSettings::whenSettled(oneIn);
  return start;
}

SessionStart::SessionStart(const kit::WindowPtr& window, RootForSession rootForSession)
    : window_(window), rootForSession_(std::move(rootForSession)) {}

SessionStart::~SessionStart() {
  for (const auto& timer : {waitingWord_, patience_}) {
    // Both timers are null when begin set the root at once, since wait never ran.
    if (timer) timer->invalidate();
  }
}

std::shared_ptr<kit::Timer> SessionStart::after(double seconds, void (SessionStart::*step)()) {
  // weak_from_this needs a shared owner, so this cannot be used from the constructor; begin calls
  // wait only after make_shared.
  return kit::Timer::scheduled(seconds, false, [weak = weak_from_this(), step](kit::Timer&) {
    if (auto self = weak.lock()) ((*self).*step)();
  });
}

void SessionStart::wait() {
  welcome_ = std::make_shared<LoadingViewController>();
  welcome_->setWaysOnHidden(true);
  stack_ = std::make_shared<kit::NavigationController>(welcome_);
  if (auto window = window_.lock()) window->setRootViewController(stack_);
  waitingWord_ = after(kWaitingWordDelay, &SessionStart::sayWaiting);
  patience_ = after(kPatience, &SessionStart::giveUp);
}

void SessionStart::sayWaiting() { welcome_->setStatus(kWaitingWord); }

void SessionStart::sessionRead() {
  for (const auto& timer : {waitingWord_, patience_}) timer->invalidate();
  auto window = window_.lock();
  // A person who went on from the welcome screen meanwhile stays where they are.
  if (!window || window->rootViewController() != stack_ || stack_->viewControllers().size() != 1) return;
  window->setRootViewController(rootForSession_());
}

void SessionStart::giveUp() {
  waitingWord_->invalidate();
  // Without the settings file the defaults and the environment stand; a session read already
  // then shows its screen.
  AppSettings::settleWithoutTheFile();
  if (kit::UserDefaults::standard().isRead()) return;
  welcome_->setStatus(kGivenUpWord);
  welcome_->setWaysOnHidden(false);
}

}  // namespace lz
