/*
 * Turns a pair of navigation items into the views of the top bar and places them. setItems stores
 * the items and rebuilds at once; later changes to the top item only mark the bar for layout, and
 * layoutSubviews rebuilds when the item's version has moved on, then measures and places the
 * views. Getters for the look fall back to one shared appearance bar where this bar has no value
 * of its own. Item buttons are cached across rebuilds, while the back button is made anew.
 */
#include "kit/ui/NavigationBar.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <algorithm>
#include <utility>

namespace kit {

namespace {
constexpr double kMinItemWidth = 44;

// The right edge of what `view` shows in its superview: its visible subviews' ink (a button's
// picture and title), else its frame.
double shownRightEdge(const View& view) {
  // Measured in the view's own coordinates, then shifted by its origin: parts ending at 12 and 40
  // in a view that starts at 8 give 48. Hidden or zero-width parts don't count, and with none left
  // the frame's edge stands in.
  double right = 0;
  for (const auto& part : view.subviews()) {
    if (!part->isHidden() && part->frame().width() > 0) right = std::max(right, part->frame().maxX());
  }
  return right > 0 ? view.frame().minX() + right : view.frame().maxX();
}

std::shared_ptr<NavigationBar>& appearanceSlot() {
  static auto look = std::make_shared<NavigationBar>();
  return look;
}
}  // namespace

NavigationBar::NavigationBar() { setBackgroundColor(Color::white(0.97)); }

NavigationBar& NavigationBar::appearance() { return *appearanceSlot(); }

// Swaps in a fresh bar, so a reference taken from appearance() must not be kept across this call.
void NavigationBar::resetAppearance() { appearanceSlot() = std::make_shared<NavigationBar>(); }

ImagePtr NavigationBar::backgroundImage() const {
  if (backgroundImage_ || this == &appearance()) return backgroundImage_;
  return appearance().backgroundImage_;
}

void NavigationBar::setBackgroundImage(ImagePtr image) { backgroundImage_ = std::move(image); }

std::optional<Color> NavigationBar::barTintColor() const {
  if (barTintColor_ || this == &appearance()) return barTintColor_;
  return appearance().barTintColor_;
}

void NavigationBar::setBarTintColor(Color color) { barTintColor_ = color; }

Color NavigationBar::itemTintColor() const {
  if (hasOwnTintColor() || this == &appearance()) return tintColor();
  if (appearance().hasOwnTintColor()) return appearance().tintColor();
  return tintColor();
}

TextAttributes NavigationBar::titleTextAttributes() const {
  TextAttributes result{Font::boldSystemFontOfSize(17), Color::blackColor()};
  auto overlay = [&](const std::optional<TextAttributes>& a) {
    if (!a) return;
    if (a->font) result.font = a->font;
    if (a->color) result.color = a->color;
  };
  // Appearance first, own attributes second, field by field: an own font with no colour keeps the
  // appearance's colour. Font and colour are both set from the start, which is why rebuild can
  // dereference them unchecked.
  if (this != &appearance()) overlay(appearance().titleAttributes_);
  overlay(titleAttributes_);
  return result;
}

void NavigationBar::setTitleTextAttributes(TextAttributes attributes) {
  titleAttributes_ = std::move(attributes);
  // Attributes are read only in rebuild, which skips an unchanged version, so the built version is
  // voided to make the next layout redo the title.
  builtVersion_ = ~0ul;
  setNeedsLayout();
}

void NavigationBar::setTranslucent(bool translucent) { translucent_ = translucent; }

bool NavigationBar::isTranslucent() const {
  if (translucent_) return *translucent_;
  auto image = backgroundImage();
  return !(image && image->isOpaque());
}

void NavigationBar::setItems(NavigationItemPtr top, NavigationItemPtr below, std::function<void()> backAction) {
  if (top_ && top_ != top) top_->setChangeHandler(nullptr);
  top_ = std::move(top);
  below_ = std::move(below);
  backAction_ = std::move(backAction);
  // Another item may carry the same version number, which rebuild would take for no change.
  builtVersion_ = ~0ul;
  if (top_) {
    std::weak_ptr<View> weak = weak_from_this();
    // Marks layout only, so several changes before the next pass cost one rebuild. The weak
    // pointer guards `this`, as the item can outlive the bar.
    top_->setChangeHandler([this, weak] {
      if (weak.lock()) setNeedsLayout();
    });
  }
  rebuild();
  setNeedsLayout();
}

std::shared_ptr<NavigationBar> NavigationBar::withItems(NavigationItemPtr top, NavigationItemPtr below) const {
  auto other = std::make_shared<NavigationBar>();
  other->titleAttributes_ = titleAttributes_;
  other->setTintColor(itemTintColor());  // this bar's may come from the views it lies in
  other->setFrame(Rect(Point{}, bounds().size));
  // No change handler on `top`: the bar that shows it for good sets its own.
  other->top_ = std::move(top);
  other->below_ = std::move(below);
  other->rebuild();
  other->setNeedsLayout();
  other->layoutIfNeeded();
  return other;
}

std::shared_ptr<View> NavigationBar::leftItemView() const { return leftViews_.empty() ? nullptr : leftViews_.front(); }

std::shared_ptr<View> NavigationBar::rightItemView() const {
  return rightViews_.empty() ? nullptr : rightViews_.front();
}

std::shared_ptr<View> NavigationBar::viewFor(const BarButtonItemPtr& item) {
  if (item->customView()) return item->customView();
  auto& cached = itemViews_[item.get()];
  // The cache is keyed by address, and a new item can be allocated where a dead one was. Comparing
  // the weak pointer keeps the new item from inheriting the old one's button and action.
  auto button = cached.item.lock() == item ? std::dynamic_pointer_cast<Button>(cached.view) : nullptr;
  if (!button) {
    button = std::make_shared<Button>();
    // Held weakly: a strong pointer in the button's action would keep the item alive from this
    // bar's own cache, and rebuild would never find the entry expired.
    std::weak_ptr<BarButtonItem> weakItem = item;
    button->addAction([weakItem] {
      if (auto i = weakItem.lock()) i->perform();
    }, ControlEvent::TouchUpInside);
    cached = ItemView{item, button};
  }
  const Color tint = item->tintColor().value_or(itemTintColor());
  if (item->image()) button->setImage(item->image());
  if (!item->title().empty()) {
    button->setTitle(item->title());
    const TextAttributes& attributes = item->titleTextAttributes();
    button->setTitleColor(attributes.color.value_or(tint));
    button->titleLabel()->setFont(attributes.font.value_or(Font::systemFontOfSize(17)));
  }
  button->setEnabled(item->isEnabled());
  return button;
}

void NavigationBar::rebuild() {
  const unsigned long version = top_ ? top_->version() : 0;
  if (version == builtVersion_) return;
  builtVersion_ = version;
  std::erase_if(itemViews_, [](const auto& entry) { return entry.second.item.expired(); });
  for (auto& v : leftViews_) v->removeFromSuperview();
  for (auto& v : rightViews_) v->removeFromSuperview();
  const std::shared_ptr<View> lastTitleView = titleView_;
  if (titleView_) titleView_->removeFromSuperview();
  if (backButton_) backButton_->removeFromSuperview();
  leftViews_.clear();
  rightViews_.clear();
  titleView_.reset();
  backButton_.reset();
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(titleLabel_);
  }
  const TextAttributes attributes = titleTextAttributes();
  titleLabel_->setFont(*attributes.font);
  titleLabel_->setTextColor(*attributes.color);
  if (!top_) {
    titleLabel_->setText("");
    return;
  }
  titleLabel_->setText(top_->titleView() ? "" : top_->title());
  if (top_->titleView()) {
    titleView_ = top_->titleView();
    // A title view the bar fitted before keeps the size it asked for then.
    if (titleView_ != lastTitleView || titleView_->frame() != titleViewPlaced_) {
      // The wish is read only from a frame the bar did not set itself. A view that wants 200 and
      // was fitted to 184 would otherwise count 184 as its wish and not grow back when room
      // returns.
      titleViewSize_ = titleView_->frame().size;
      const Size natural = titleView_->intrinsicContentSize();
      if (natural.width != kNoIntrinsicMetric && titleViewSize_.width == 0) titleViewSize_ = natural;
    }
    addSubview(titleView_);
  }
  for (const auto& item : top_->leftBarButtonItems()) {
    leftViews_.push_back(viewFor(item));
    addSubview(leftViews_.back());
  }
  for (const auto& item : top_->rightBarButtonItems()) {
    rightViews_.push_back(viewFor(item));
    addSubview(rightViews_.back());
  }
  // A lower item's back item decides the title even when its own is empty, which then shows as
  // "Back".
  if (leftViews_.empty() && below_ && !top_->hidesBackButton()) {
    std::string backTitle = below_->backBarButtonItem() ? below_->backBarButtonItem()->title() : below_->title();
    backButton_ = std::make_shared<Button>();
    backButton_->setTitle(backTitle.empty() ? "Back" : backTitle);
    backButton_->setTitleColor(itemTintColor());
    backButton_->titleLabel()->setFont(Font::systemFontOfSize(17));
    auto action = backAction_;
    backButton_->addAction([action] {
      if (action) action();
    }, ControlEvent::TouchUpInside);
    addSubview(backButton_);
  }
}

// Reads frames, so it needs a finished layout. A left item showing up to 48 gives 56.
double NavigationBar::backTitleX() const {
  if (backButton_) return backButton_->frame().minX() + backButton_->titleLabel()->frame().minX();
  if (!leftViews_.empty()) return shownRightEdge(*leftViews_.back()) + kItemSpacing;
  return kEdgeMargin;
}

void NavigationBar::layoutSubviews() {
  View::layoutSubviews();
  rebuild();
  const Rect b = bounds();
  auto madeHere = [&](const std::shared_ptr<View>& v) {
    if (v == backButton_) return true;
    return std::any_of(itemViews_.begin(), itemViews_.end(),
                       [&](const auto& entry) { return entry.second.view == v; });
  };
  auto place = [&](const std::shared_ptr<View>& v, double x, bool fromRight) {
    // Buttons made for items take their natural size; custom views keep theirs.
    Size s = madeHere(v) ? v->intrinsicContentSize() : v->frame().size;
    if (s.width == kNoIntrinsicMetric) s = v->frame().size;
    double w = madeHere(v) ? std::max(s.width, kMinItemWidth) : s.width;
    double h = std::min(s.height == kNoIntrinsicMetric ? b.height() : std::max(s.height, 0.0), b.height());
    double left = fromRight ? x - w : x;
    v->setFrame(Rect(left, (b.height() - h) / 2, w, h));
    return fromRight ? left - kItemSpacing : left + w + kItemSpacing;
  };
  double x = kEdgeMargin;
  if (backButton_) x = place(backButton_, x, false);
  for (auto& v : leftViews_) x = place(v, x, false);
  double right = b.width() - kEdgeMargin;
  // Runs inwards from the edge, so the first right item is the outermost.
  for (auto& v : rightViews_) right = place(v, right, true);
  const double sideRoom = std::max(x, b.width() - right);
  if (titleView_) placeTitleView(x, right);
  Size t = titleLabel_ ? titleLabel_->intrinsicContentSize() : Size{};
  // The label stays centred, so the wider side limits both. In a bar 320 wide with x at 76 and
  // right at 260, the side room is the larger of 76 and 60, and the title gets at most 320 - 152 =
  // 168.
  double tw = std::min(t.width, std::max(0.0, b.width() - 2 * sideRoom));
  if (titleLabel_) titleLabel_->setFrame(Rect((b.width() - tw) / 2, (b.height() - t.height) / 2, tw, t.height));
}

// Centred on the bar when it fits there, else moved or narrowed into the room between the
// left and right items.
void NavigationBar::placeTitleView(double left, double right) {
  const Rect b = bounds();
  const double room = std::max(0.0, right - left);
  const double width = std::min(titleViewSize_.width, room);
  const double height = std::min(titleViewSize_.height, b.height());
  // With left 76, right 260 and a bar of 320, a width of 100 centres at 110, while 200 is narrowed
  // to 184 and starts at 76. Since width never exceeds room, the upper bound can't fall below the
  // lower one, which std::clamp requires.
  const double x = std::clamp((b.width() - width) / 2, left, left + room - width);
  titleViewPlaced_ = Rect(x, (b.height() - height) / 2, width, height);
  titleView_->setFrame(titleViewPlaced_);
}

}  // namespace kit
