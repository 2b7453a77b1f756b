/*
 * Puts a service's question on screen and turns the first tap into one answer. present wraps the
 * prompt and callback in a sheet over the topmost controller; once its view loads, the sheet lays
 * out the bar and then hangs the body from it, part by part. The buttons all end in answerWith,
 * which takes the callback out of the sheet, dismisses the sheet and then calls it. Callers
 * therefore get their answer later, through the callback, and not from present itself.
 */
#include "sdk/ServiceSheet.h"

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"
#include "sdk/AlipayClient.h"
#include "sdk/ShareSheet.h"
#include "sdk/WeChatClient.h"

#include <utility>

namespace sdk {

namespace {

constexpr double kStatusBarHeight = 20;
constexpr double kBarHeight = 44;
constexpr double kSideMargin = 20;
constexpr double kButtonHeight = 46;
constexpr double kImageSide = 80;
constexpr kit::Color kSheetPage = kit::Color::white(0.96);
constexpr kit::Color kQuietText = kit::Color::white(0.45);

}  // namespace

ServiceSheet::ServiceSheet(ServicePrompt prompt, ServiceAnswerCallback answer)
    : prompt_(std::move(prompt)), answer_(std::move(answer)) {}

void ServiceSheet::present(const ServicePrompt& prompt, ServiceAnswerCallback answer) {
  auto window = kit::Application::sharedApplication().keyWindow();
  // No key window and a window with nothing to present from end the same way: top stays null.
  auto top = window ? window->topPresentedViewController() : nullptr;
  if (!top) {
    // Later, as any answer comes: the client that asked has not yet kept what waits for it.
    if (answer) kit::RunLoop::main().post([answer] { answer(ServiceAnswer::Cancelled); });
    return;
  }
  // The sheet keeps its own copy of the prompt, so a caller may pass a temporary, as ShareSheet
  // does with promptFor.
  top->presentViewController(std::make_shared<ServiceSheet>(prompt, std::move(answer)), true);
}

void ServiceSheet::installInStandIns() {
  AlipayClient::shared().setPresenter(&ServiceSheet::present);
  WeChatClient::shared().setPresenter(&ServiceSheet::present);
  ShareSheet::shared().setPresenter(&ServiceSheet::present);
}

void ServiceSheet::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  view()->setBackgroundColor(kSheetPage);
  // The bar goes in before the body because placeBody hangs its first part from the bar's bottom
  // edge.
  auto bar = makeBar();
  view()->addSubview(bar);
  bar->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(view());
    // 20 + 44 = 64 high. The title and the cancel button are tied to the bottom edge, which keeps
    // them in the lower 44, clear of the status bar.
    make.height().equalTo(kStatusBarHeight + kBarHeight);
  });
  placeBody(bar);
}

// White, with the service's name in the middle and "取消" on the left.
std::shared_ptr<kit::View> ServiceSheet::makeBar() {
  auto bar = std::make_shared<kit::View>();
  bar->setBackgroundColor(kit::Color::whiteColor());
  auto title = makeLabel(prompt_.service, 17, true, kit::Color::blackColor());
  bar->addSubview(title);
  title->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerX().equalTo(bar);
    make.bottom().equalTo(bar).offset(-12);
  });
  auto cancel = std::make_shared<kit::Button>();
  cancel->setTitle(kCancelTitle);
  cancel->setTitleColor(kit::Color::rgb(51, 51, 51));
  cancel->titleLabel()->setFont(kit::Font::systemFontOfSize(16));
  // Weak, because the sheet's own view tree holds this button: a strong pointer in the action
  // could keep the sheet alive through itself. shared_from_this needs a sheet already owned by a
  // shared_ptr, so this can't run from the constructor.
  std::weak_ptr<ServiceSheet> weak = std::static_pointer_cast<ServiceSheet>(shared_from_this());
  cancel->addAction([weak] {
    if (auto self = weak.lock()) self->answerWith(ServiceAnswer::Cancelled);
  }, kit::ControlEvent::TouchUpInside);
  bar->addSubview(cancel);
  cancel->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(bar).offset(8);
    make.bottom().equalTo(bar);
    make.width().equalTo(60);
    make.height().equalTo(kBarHeight);
  });
  return bar;
}

std::shared_ptr<kit::Label> ServiceSheet::makeLabel(const std::string& text, double size, bool bold, kit::Color color) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(bold ? kit::Font::boldSystemFontOfSize(size) : kit::Font::systemFontOfSize(size));
  label->setTextColor(color);
  label->setTextAlignment(kit::TextAlignment::Center);
  // As in UIKit, 0 lifts the line limit, so a long link or text wraps instead of being cut.
  label->setNumberOfLines(0);
  return label;
}

std::shared_ptr<kit::Button> ServiceSheet::makeConfirmButton() {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(prompt_.confirmTitle);
  button->setTitleColor(kit::Color::whiteColor());
  button->setBackgroundColor(prompt_.accent);
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(17));
  button->setCornerRadius(5);
  std::weak_ptr<ServiceSheet> weak = std::static_pointer_cast<ServiceSheet>(shared_from_this());
  button->addAction([weak] {
    if (auto self = weak.lock()) self->answerWith(ServiceAnswer::Confirmed);
  }, kit::ControlEvent::TouchUpInside);
  return button;
}

// Called only for a prompt with a failTitle. Share prompts set none, so a share sheet offers just
// confirm and cancel.
std::shared_ptr<kit::Button> ServiceSheet::makeFailButton() {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(prompt_.failTitle);
  button->setTitleColor(kQuietText);
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(14));
  std::weak_ptr<ServiceSheet> weak = std::static_pointer_cast<ServiceSheet>(shared_from_this());
  button->addAction([weak] {
    if (auto self = weak.lock()) self->answerWith(ServiceAnswer::Failed);
  }, kit::ControlEvent::TouchUpInside);
  return button;
}

// What is paid or shared, top to bottom under the bar; parts the prompt leaves empty are left out.
void ServiceSheet::placeBody(const std::shared_ptr<kit::View>& bar) {
  auto root = view();
  // The lowest part placed so far; the next one is measured from its bottom edge.
  std::shared_ptr<kit::View> above = bar;
  // The gap belongs to the part being added, so a skipped part takes its gap with it. For a WeChat
  // payment, which has no amount or image: subject 40 under the bar, detail 16 under the subject,
  // confirm button 40 under that, fail button 12 lower.
  auto stack = [&](const std::shared_ptr<kit::View>& part, double gap, double height, double sideMargin) {
    root->addSubview(part);
    part->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().right().equalTo(root).inset(sideMargin);
      make.top().equalTo(above->bottomAnchor()).offset(gap);
      // Height 0 sets no height constraint, which leaves a label to take the height its text
      // needs.
      if (height > 0) make.height().equalTo(height);
    });
    above = part;
  };
  if (!prompt_.subject.empty()) stack(makeLabel(prompt_.subject, 15, false, kQuietText), 40, 0, kSideMargin);
  if (!prompt_.amount.empty()) stack(makeLabel(prompt_.amount, 36, true, kit::Color::blackColor()), 12, 0, kSideMargin);
  // Placed by hand, not through stack, which would pin both sides to the margins; the picture is a
  // centred square instead.
  if (prompt_.image) {
    auto picture = std::make_shared<kit::ImageView>(prompt_.image);
    // Keeps the proportions inside the square: a 160 by 80 image shows as 80 by 40.
    picture->setContentMode(kit::ContentMode::ScaleAspectFit);
    root->addSubview(picture);
    picture->makeConstraints([&](kit::ConstraintMaker& make) {
      make.centerX().equalTo(root);
      make.top().equalTo(above->bottomAnchor()).offset(16);
      make.width().height().equalTo(kImageSide);
    });
    // Moved on as stack does; otherwise the detail text would be laid over the picture.
    above = picture;
  }
  if (!prompt_.detail.empty()) stack(makeLabel(prompt_.detail, 13, false, kQuietText), 16, 0, kSideMargin);
  stack(makeConfirmButton(), 40, kButtonHeight, kSideMargin);
  if (!prompt_.failTitle.empty()) stack(makeFailButton(), 12, 40, kSideMargin);
}

void ServiceSheet::answerWith(ServiceAnswer answer) {
  // Emptied before anything else runs, so a second tap while the sheet is still sliding away finds
  // no callback and stops at the next line. The callback is now a local and no longer depends on
  // the sheet's members.
  auto callback = std::exchange(answer_, nullptr);
  if (!callback) return;
  // The sheet falls away before the answer goes back, so what the answer shows lies on top.
  dismissViewControllerAnimated(true);
  callback(answer);
}

}  // namespace sdk
