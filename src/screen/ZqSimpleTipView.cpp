/*
 * Shows one tip at a time, tracked by a weak pointer and a change counter shared by the whole
 * process. Showing first removes the current tip, then builds, centres and fades in the new one;
 * when the fade completes, a removal is scheduled on the main run loop. That removal acts only if
 * the counter has not moved since.
 */
#include "screen/ZqSimpleTipView.h"

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/ui/TextMeasure.h"

#include <algorithm>

namespace lz {

namespace {

constexpr double kTipFontSize = 14;
constexpr double kTipMaxTextWidth = 200;
constexpr double kPadding = 20;
constexpr std::size_t kFreeCharacters = 10;

// The tip belongs to the view it shows on; this only points at it.
std::weak_ptr<ZqSimpleTipView>& currentTip() {
  static std::weak_ptr<ZqSimpleTipView> tip;
  return tip;
}

// Counts shows and removes, so a tip's timed removal knows whether it still stands.
unsigned long& changeCount() {
  static unsigned long count = 0;
  return count;
}

}  // namespace

double ZqSimpleTipView::stayDuration(const std::string& title) {
  std::size_t length = kit::text::utf16Length(title);
  // Fifteen characters give 1.0 + 0.1 * 5 = 1.5 seconds. The comparison comes before the
  // subtraction because an unsigned length below ten would wrap round.
  return 1.0 + 0.1 * static_cast<double>(length > kFreeCharacters ? length - kFreeCharacters : 0);
}

std::shared_ptr<ZqSimpleTipView> ZqSimpleTipView::zq_showSimpleTipOnView(const std::shared_ptr<kit::View>& view,
                                                                         const std::string& title) {
  // Runs before the null check, so a call without a view still clears the current tip.
  zq_removeSimpleTipOnView(view);
  if (!view) return nullptr;
  const unsigned long shown = ++changeCount();

  auto font = kit::Font::systemFontOfSize(kTipFontSize);
  kit::Size text = kit::TextMeasure::boundingRect(title, font, {kTipMaxTextWidth, kit::TextMeasure::kUnbounded}).size;
  auto tip = std::make_shared<ZqSimpleTipView>();
  tip->setBackgroundColor(kit::Color::blackColor().withAlpha(0.8));
  tip->setCornerRadius(5);
  tip->setClipsToBounds(true);
  auto label = std::make_shared<kit::Label>(kit::Rect(kPadding / 2, kPadding / 2, text.width, text.height));
  label->setText(title);
  label->setFont(font);
  label->setTextColor(kit::Color::whiteColor());
  label->setTextAlignment(kit::TextAlignment::Center);
  label->setNumberOfLines(0);
  tip->addSubview(label);
  tip->tipLabel_ = label;

  kit::Rect bounds = view->bounds();
  // The label starts at 10, half the padding, so adding 20 leaves an equal margin on both sides.
  kit::Size size{text.width + kPadding, text.height + kPadding};
  tip->setFrame(kit::Rect((bounds.width() - size.width) / 2, (bounds.height() - size.height) / 2, size.width,
                          size.height));
  tip->setAlpha(0);
  view->addSubview(tip);
  currentTip() = tip;

  double stay = stayDuration(title);
  std::weak_ptr<ZqSimpleTipView> weakTip = tip;
  kit::View::animateWithDuration(
      kFadeInDuration, [tip] { tip->setAlpha(1); },
      [weakTip, shown, stay](bool) {
        kit::RunLoop::main().schedule(stay, [weakTip, shown] {
          // The removal takes away whatever tip is current, so without the counter test an old
          // timer would cut a newer tip short.
          if (changeCount() == shown && !weakTip.expired()) zq_removeSimpleTipOnView(nullptr);
        });
      });
  return tip;
}

void ZqSimpleTipView::zq_removeSimpleTipOnView(const std::shared_ptr<kit::View>&) {
  // Counts even when no tip stands, which outdates every removal scheduled earlier.
  ++changeCount();
  auto tip = currentTip().lock();
  currentTip().reset();
  if (!tip) return;
  tip->removeAllAnimations();
  tip->removeFromSuperview();
}

}  // namespace lz
