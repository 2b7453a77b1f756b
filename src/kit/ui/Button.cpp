/*
 * Keeps a button's titles, colours and images in one map per kind, keyed by state, and shows the
 * entries of the current state through a label and an image view that are made when first needed.
 * The per-state setters and the state changes store their value and then call refresh, which
 * copies what lookup finds into the subviews. layoutSubviews places those subviews inside the
 * content insets, and the background image sets a lower bound on the intrinsic size.
 */
#include "kit/ui/Button.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit {

Button::Button(ButtonType type) : type_(type) {}

Button::Button(Rect frame) : Control(frame), type_(ButtonType::Custom) {}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) { return std::make_shared<Button>(type); }

template <class V>
std::optional<V> Button::lookup(const std::map<ControlState, V>& values, ControlState state) {
  // An entry that holds a null image still counts as set, so it hides the normal state's image
  // instead of falling back to it.
  if (auto it = values.find(state); it != values.end()) return it->second;
  // Selected and highlighted together fall back to selected before normal.
  unsigned bits = static_cast<unsigned>(state);
  if (bits & static_cast<unsigned>(ControlState::Selected)) {
    if (auto it = values.find(ControlState::Selected); it != values.end()) return it->second;
  }
  if (auto it = values.find(ControlState::Normal); it != values.end()) return it->second;
  // Nothing was set for the state or its fallbacks; the callers put in their own default, such as
  // an empty title or a null image.
  return std::nullopt;
}

void Button::setTitle(std::string title, ControlState state) {
  titles_[state] = std::move(title);
  refresh();
}

std::string Button::titleForState(ControlState state) const {
  // An attributed title wins even when it is found by fallback: with one set for normal and a
  // plain title set for selected, the selected state still answers the attributed one.
  if (auto attributed = lookup(attributedTitles_, state)) return attributed->string();
  return lookup(titles_, state).value_or("");
}

void Button::setAttributedTitle(AttributedString title, ControlState state) {
  attributedTitles_[state] = std::move(title);
  refresh();
}

void Button::setTitleColor(Color color, ControlState state) {
  titleColors_[state] = color;
  refresh();
}

Color Button::titleColorForState(ControlState state) const {
  if (auto color = lookup(titleColors_, state)) return *color;
  return type_ == ButtonType::System ? tintColor() : Color::whiteColor();
}

void Button::setImage(ImagePtr image, ControlState state) {
  images_[state] = std::move(image);
  refresh();
}

ImagePtr Button::imageForState(ControlState state) const { return lookup(images_, state).value_or(nullptr); }

void Button::setBackgroundImage(ImagePtr image, ControlState state) {
  backgroundImages_[state] = std::move(image);
  refresh();
}

ImagePtr Button::backgroundImageForState(ControlState state) const {
  return lookup(backgroundImages_, state).value_or(nullptr);
}

// Asking for the label creates it even while the button has no title, so a caller can set the font
// first.
std::shared_ptr<Label> Button::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFontOfSize(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(titleLabel_);
    // titleLabel_ is assigned by now, so refresh finds it and does not come back here.
    refresh();
  }
  return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    // Index 0 puts the picture beneath the title, which stays readable when insets move it over
    // the picture.
    insertSubview(imageView_, 0);
    refresh();
  }
  return imageView_;
}

// Content insets are part of intrinsicContentSize, so the size must be asked for again. Title and
// image insets are not, and their setters just request a layout.
void Button::setContentEdgeInsets(EdgeInsets insets) {
  contentInsets_ = insets;
  invalidateIntrinsicContentSize();
}

void Button::setTitleEdgeInsets(EdgeInsets insets) {
  titleInsets_ = insets;
  setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets insets) {
  imageInsets_ = insets;
  setNeedsLayout();
}

// The base class takes the new flag first, so that state() already reflects it when refresh
// chooses the entries. The other two state setters keep the same order.
void Button::setEnabled(bool enabled) {
  Control::setEnabled(enabled);
  refresh();
}

void Button::setSelected(bool selected) {
  Control::setSelected(selected);
  refresh();
}

void Button::setHighlighted(bool highlighted) {
  Control::setHighlighted(highlighted);
  refresh();
}

// Puts the current state's title, colour and image into the subviews.
void Button::refresh() {
  const ControlState s = state();
  // A button with both a title and an image gets its subviews in nested passes: this call makes
  // the label, the refresh inside it makes the image view, and the refresh inside that one fills
  // both.
  if (!titleLabel_ && (!titles_.empty() || !attributedTitles_.empty())) {
    titleLabel();
    return;  // titleLabel() refreshes
  }
  if (!imageView_ && !images_.empty()) {
    imageView();
    return;
  }
  if (titleLabel_) {
    if (auto attributed = lookup(attributedTitles_, s)) titleLabel_->setAttributedText(*attributed);
    else titleLabel_->setText(lookup(titles_, s).value_or(""));
    titleLabel_->setTextColor(titleColorForState(s));
  }
  if (imageView_) imageView_->setImage(imageForState(s));
}

// A missing or empty title measures as nothing, which keeps the label out of the sums below and
// spares an image-only system button the extra title height.
Size Button::titleSize() const {
  if (!titleLabel_ || titleLabel_->text().empty()) return {};
  return titleLabel_->intrinsicContentSize();
}

// Picture and title stand side by side, so widths add up and the taller one sets the height. A 60
// by 18 title, a 20 by 20 picture and content insets of 5 give 90 by 30; a 100 by 24 background
// then raises the width to 100.
Size Button::intrinsicContentSize() const {
  Size title = titleSize();
  Size picture = imageView_ && imageView_->image() ? imageView_->image()->size() : Size{};
  Size background = currentBackgroundImage() ? currentBackgroundImage()->size() : Size{};
  double width = title.width + picture.width + contentInsets_.left + contentInsets_.right;
  double height = std::max(title.height, picture.height) + contentInsets_.top + contentInsets_.bottom;
  // The 12 points are a minimum, not an addition to the insets: an 18 point title without insets
  // gets 30, while one with 10 above and 10 below stays at 38.
  if (type_ == ButtonType::System && title.height > 0) height = std::max(height, title.height + 12);
  return Size{std::max(width, background.width), std::max(height, background.height)};
}

namespace {

// How far an edge inset moves a part laid out with the given alignment: inset from both sides,
// a centred part moves by half the difference, a part held to one edge by that edge's inset.
double insetShift(double leading, double trailing, bool toLeading, bool toTrailing) {
  if (toLeading) return leading;
  // Negative, because a part held to the trailing edge is pushed back from it.
  if (toTrailing) return -trailing;
  // Leading 10 and trailing 4 move a centred part by 3 towards the trailing side.
  return (leading - trailing) / 2;
}

}  // namespace

void Button::layoutSubviews() {
  Control::layoutSubviews();
  Rect content(contentInsets_.left, contentInsets_.top,
               std::max(0.0, bounds().width() - contentInsets_.left - contentInsets_.right),
               std::max(0.0, bounds().height() - contentInsets_.top - contentInsets_.bottom));
  // A picture larger than the content is squeezed into it, as the platform does.
  Size picture = imageView_ && imageView_->image() ? imageView_->image()->size() : Size{};
  // Width and height are cut separately, so the proportions may change: a 40 by 30 picture in a 20
  // by 30 content area becomes 20 by 30.
  picture.width = std::min(picture.width, content.width());
  picture.height = std::min(picture.height, content.height());
  // In 100 points beside a 30 point picture, a 90 point title is cut to 70; a left title inset of
  // -30 gives it the full 90.
  Size title = titleSize();
  // The title gets the room beside the picture, widened by negative insets (a title moved
  // under its picture has the picture's room too).
  title.width = std::min(title.width, std::max(0.0, content.width() - picture.width - titleInsets_.left - titleInsets_.right));
  // The group is measured after both parts were cut, and placed before the title and image insets
  // are applied, so shifting one part leaves the other where it was.
  const double total = picture.width + title.width;
  const auto horizontal = contentHorizontalAlignment();
  const auto vertical = contentVerticalAlignment();
  // Fill packs the parts from the left at their own widths.
  const bool left = horizontal == ContentHorizontalAlignment::Left || horizontal == ContentHorizontalAlignment::Fill;
  const bool right = horizontal == ContentHorizontalAlignment::Right;
  const bool top = vertical == ContentVerticalAlignment::Top;
  const bool bottom = vertical == ContentVerticalAlignment::Bottom;
  double x = content.minX();
  if (right) x = content.maxX() - total;
  // In 100 points, a 20 point picture and a 60 point title leave 20 over, so the group starts 10
  // points in and the title 20 points after that.
  if (!left && !right) x = content.minX() + (content.width() - total) / 2;
  // Each part is aligned to the content area by its own height, not to the other part.
  auto yFor = [&](double h) {
    if (top) return content.minY();
    if (bottom) return content.maxY() - h;
    return content.minY() + (content.height() - h) / 2;
  };
  if (imageView_) {
    imageView_->setFrame(Rect(x + insetShift(imageInsets_.left, imageInsets_.right, left, right),
                              yFor(picture.height) + insetShift(imageInsets_.top, imageInsets_.bottom, top, bottom),
                              picture.width, picture.height));
  }
  if (titleLabel_) {
    titleLabel_->setFrame(Rect(x + picture.width + insetShift(titleInsets_.left, titleInsets_.right, left, right),
                               yFor(title.height) + insetShift(titleInsets_.top, titleInsets_.bottom, top, bottom),
                               title.width, title.height));
  }
}

}  // namespace kit
