/*
 * Measures the message, centres a box with a label on the screen and starts the fade at once. The
 * measured size drives both frames: the label sits 10 from the sides and 5 from the top and
 * bottom, so the box is 20 wider and 10 higher than the text. When the animation completes, the
 * box leaves the window.
 */
#include "screen/MessageShowView.h"

#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextMeasure.h"
#include "kit/ui/Window.h"

namespace lz {

namespace {

constexpr double kMeasureFontSize = 17;
constexpr double kShownFontSize = 15;
constexpr double kMessageMaxTextWidth = 290;
constexpr double kMaxTextHeight = 9000;
constexpr int kMaxLines = 3;

}  // namespace

std::shared_ptr<MessageShowView> MessageShowView::showMessage(const std::string& message) {
  auto window = kit::Application::sharedApplication().keyWindow();
  if (!window) return nullptr;

  auto box = std::make_shared<MessageShowView>();
  box->setBackgroundColor(kit::Color::blackColor());
  box->setAlpha(1);
  box->setCornerRadius(5);
  box->setClipsToBounds(true);
  window->addSubview(box);

  // Measured in a larger regular font than the bold one shown, which leaves some air.
  kit::Size text = kit::TextMeasure::boundingRect(message, kit::Font::systemFontOfSize(kMeasureFontSize),
                                                  {kMessageMaxTextWidth, kMaxTextHeight})
                       .size;
  auto label = std::make_shared<kit::Label>(kit::Rect(10, 5, text.width, text.height));
  label->setText(message);
  label->setTextColor(kit::Color::whiteColor());
  label->setTextAlignment(kit::TextAlignment::Center);
  label->setBackgroundColor(kit::Color::clearColor());
  label->setFont(kit::Font::boldSystemFontOfSize(kShownFontSize));
  label->setNumberOfLines(kMaxLines);
  box->addSubview(label);

  kit::Rect screen = kit::Screen::mainScreen().bounds();
  // A text 100 wide makes a box 120 wide; on a screen 320 wide it starts at x = 100.
  box->setFrame(kit::Rect((screen.width() - text.width - 20) / 2, (screen.height() - text.height - 10) / 2,
                          text.width + 20, text.height + 10));

  // Both closures own the box, so it lives through the animation even if the caller drops the
  // result.
  kit::View::animateWithDuration(
      kFadeDuration, [box] { box->setAlpha(0); }, [box](bool) { box->removeFromSuperview(); });
  return box;
}

}  // namespace lz
