#include "kit/ui/AlertController.h"

#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertView.h"

#include <utility>

namespace kit {

namespace {

// Passes a tapped index on to the action it stands for. The alert view holds it; it holds
// the actions (not the controller), so nothing forms a cycle.
class ActionRelay : public AlertViewDelegate, public ActionSheetDelegate {
 public:
  explicit ActionRelay(std::vector<std::shared_ptr<AlertAction>> actions) : actions_(std::move(actions)) {}
  void alertViewClickedButtonAtIndex(AlertView&, long index) override { perform(index); }
  void actionSheetClickedButtonAtIndex(ActionSheet&, long index) override { perform(index); }

 private:
  void perform(long index) {
    if (index >= 0 && static_cast<std::size_t>(index) < actions_.size()) actions_[static_cast<std::size_t>(index)]->perform();
  }
  std::vector<std::shared_ptr<AlertAction>> actions_;
};

}  // namespace

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 AlertControllerStyle style)
    : alertTitle_(std::move(title)), message_(std::move(message)), style_(style) {}

std::shared_ptr<AlertController> AlertController::alertControllerWithTitle(std::optional<std::string> title,
                                                                           std::optional<std::string> message,
                                                                           AlertControllerStyle style) {
  return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

void AlertController::addAction(std::shared_ptr<AlertAction> action) {
  if (action) actions_.push_back(std::move(action));
}

void AlertController::show() {
  // Buttons in the order of the actions; the cancel action's index marks it as cancel.
  auto relay = std::make_shared<ActionRelay>(actions_);
  std::shared_ptr<AlertView> view;
  if (style_ == AlertControllerStyle::ActionSheet) {
    auto sheet = std::make_shared<ActionSheet>(alertTitle_, std::weak_ptr<ActionSheetDelegate>(), std::nullopt);
    for (const auto& a : actions_) sheet->addButtonWithTitle(a->title());
    sheet->setDelegate(std::shared_ptr<ActionSheetDelegate>(relay, relay.get()));
    view = sheet;
  } else {
    view = std::make_shared<AlertView>(alertTitle_, message_);
    for (const auto& a : actions_) view->addButtonWithTitle(a->title());
    view->setDelegate(std::shared_ptr<AlertViewDelegate>(relay, relay.get()));
  }
  // The relay lives as long as the alert view: keep it in a hidden holder subview.
  struct Holder : View {
    std::shared_ptr<ActionRelay> relay;
  };
  auto holder = std::make_shared<Holder>();
  holder->relay = relay;
  holder->setHidden(true);
  view->addSubview(holder);
  shown_ = view;
  view->show();
}

}  // namespace kit
