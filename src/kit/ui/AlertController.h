#pragma once
// An alert or action sheet made of actions, each with its own handler. Presenting it from
// any screen shows it above everything on the window, like AlertView.
//
//   auto alert = kit::AlertController::alertControllerWithTitle("提示", "确定删除？", kit::AlertControllerStyle::Alert);
//   alert->addAction(std::make_shared<kit::AlertAction>("取消", kit::AlertActionStyle::Cancel));
//   alert->addAction(std::make_shared<kit::AlertAction>("确定", kit::AlertActionStyle::Default, [weak](kit::AlertAction&) {...}));
//   presentViewController(alert, true);
#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class AlertView;

enum class AlertActionStyle { Default, Cancel, Destructive };
enum class AlertControllerStyle { ActionSheet, Alert };

class AlertAction {
 public:
  using Handler = std::function<void(AlertAction&)>;
  AlertAction(std::string title, AlertActionStyle style, Handler handler = {})
      : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

  const std::string& title() const { return title_; }
  AlertActionStyle style() const { return style_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  void perform() {
    if (enabled_ && handler_) handler_(*this);
  }

 private:
  std::string title_;
  AlertActionStyle style_;
  Handler handler_;
  bool enabled_ = true;
};

class AlertController : public ViewController {
 public:
  AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertControllerStyle style);
  static std::shared_ptr<AlertController> alertControllerWithTitle(std::optional<std::string> title,
                                                                   std::optional<std::string> message,
                                                                   AlertControllerStyle style);

  const std::optional<std::string>& alertTitle() const { return alertTitle_; }
  const std::optional<std::string>& message() const { return message_; }
  AlertControllerStyle preferredStyle() const { return style_; }
  void addAction(std::shared_ptr<AlertAction> action);
  const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }

  // Shows it on the key window (what presenting it does).
  void show();
  // The alert view standing for it while it shows.
  std::shared_ptr<AlertView> alertView() const { return shown_.lock(); }

 private:
  std::optional<std::string> alertTitle_;
  std::optional<std::string> message_;
  AlertControllerStyle style_;
  std::vector<std::shared_ptr<AlertAction>> actions_;
  std::weak_ptr<AlertView> shown_;
};

}  // namespace kit
