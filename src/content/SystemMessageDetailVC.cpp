/*
 * Shows one message, handed over through setModel before or after the view has loaded. Before, the
 * message is only kept, and viewDidLoad fills the labels from it; after, setModel fills them at
 * once. Both ways end in loadData, which reads model_.
 */
#include "content/SystemMessageDetailVC.h"

#include "content/ContentStyle.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"
#include "screen/ScreenMetrics.h"

namespace lz {

void SystemMessageDetailVC::setModel(std::optional<MessageModel> model) {
  // Stored before the test below, because loadData takes the texts from model_ and not from an
  // argument.
  model_ = std::move(model);
  if (isViewLoaded()) loadData();
}

void SystemMessageDetailVC::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(titleLabel());
  view()->addSubview(timeLabel());
  view()->addSubview(messageLabel());
  // The labels join the view first, since the constraints tie them to it and to each other.
  configureConstraints();
  loadData();
}

void SystemMessageDetailVC::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(kit::Color::whiteColor());
  setupBackButton();
  setIsExtendLayout(false);
  setTitle("系统消息");
}

void SystemMessageDetailVC::configureConstraints() {
  auto root = view();
  // The labels hang one below the other. At a scale of 1 the title covers 20 to 50, the time 60 to
  // 85, and the message starts at 95.
  titleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(root).offset(ScreenMetrics::scaled(20));
    make.left().right().equalTo(root).inset(ScreenMetrics::scaled(20));
    make.height().equalTo(30);
  });
  timeLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(titleLabel()->bottomAnchor()).offset(ScreenMetrics::scaled(10));
    make.left().right().equalTo(root).inset(20);
    make.height().equalTo(25);
  });
  // No height is set here, so it follows the text, up to the label's line limit.
  messageLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(timeLabel()->bottomAnchor()).offset(10);
    make.left().right().equalTo(root).inset(20);
  });
}

void SystemMessageDetailVC::loadData() {
  // Without a message the labels are left as they are, which on a new screen means empty.
  if (!model_) return;
  titleLabel()->setText(model_->title);
  timeLabel()->setText(model_->createdAt);
  messageLabel()->setText(model_->message);
}

const std::shared_ptr<kit::Label>& SystemMessageDetailVC::titleLabel() {
  return lazy(titleLabel_, [] {
    auto made = ContentStyle::scaledLabel(18);
    made->setTextAlignment(kit::TextAlignment::Center);
    return made;
  });
}

const std::shared_ptr<kit::Label>& SystemMessageDetailVC::timeLabel() {
  return lazy(timeLabel_, [] {
    auto made = ContentStyle::scaledLabel(12, kit::Color::lightGrayColor());
    made->setTextAlignment(kit::TextAlignment::Center);
    return made;
  });
}

const std::shared_ptr<kit::Label>& SystemMessageDetailVC::messageLabel() {
  return lazy(messageLabel_, [] {
    auto made = ContentStyle::scaledLabel(14);
    // Lets the text wrap over many lines; the title and the time set no limit of their own and
    // have fixed heights.
    made->setNumberOfLines(kMessageLines);
    return made;
  });
}

}  // namespace lz
