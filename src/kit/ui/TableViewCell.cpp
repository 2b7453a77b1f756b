/*
 * Holds one row's content and arranges it by cell style. The labels and image view are created
 * when first asked for and live in contentView_, while accessory and background views sit directly
 * in the cell. layoutSubviews first takes the accessory's width off the content view, then places
 * the image and labels in what remains. A tap travels up the view tree to the table, which decides
 * on selection and calls back into setSelected.
 */
#include "kit/ui/TableViewCell.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include <algorithm>
#include <utility>

namespace kit {

namespace {
constexpr double kMargin = 15;
// Width kept free on the right for an accessory type when no accessory view is set.
constexpr double kAccessoryWidth = 33;
}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::whiteColor());
  // Made at once, since the label and image getters add their views to it without a check.
  contentView_ = std::make_shared<View>();
  addSubview(contentView_);
}

// Asking creates the label, so layoutSubviews reads the field instead and leaves unused labels
// unmade.
std::shared_ptr<Label> TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(Font::systemFontOfSize(style_ == TableViewCellStyle::Value2 ? 12 : 17));
    if (style_ == TableViewCellStyle::Value2) textLabel_->setTextColor(Color::systemBlueColor());
    contentView_->addSubview(textLabel_);
  }
  return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  if (!detailTextLabel_) {
    detailTextLabel_ = std::make_shared<Label>();
    const bool subtitle = style_ == TableViewCellStyle::Subtitle;
    detailTextLabel_->setFont(Font::systemFontOfSize(subtitle ? 12 : 17));
    detailTextLabel_->setTextColor(style_ == TableViewCellStyle::Value1 ? Color::grayColor() : Color::blackColor());
    if (style_ == TableViewCellStyle::Value1) detailTextLabel_->setTextAlignment(TextAlignment::Right);
    // The default style has no place for a detail label. It is still returned, hidden, so callers
    // can set its text in any style.
    detailTextLabel_->setHidden(style_ == TableViewCellStyle::Default);
    contentView_->addSubview(detailTextLabel_);
  }
  return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    contentView_->addSubview(imageView_);
  }
  return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  accessoryType_ = type;
  setNeedsLayout();
}

// The view keeps the size it arrives with, so it should be sized beforehand. In layout it takes
// precedence over the accessory type.
void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  if (accessoryView_) addSubview(accessoryView_);
  setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

// Only records the flag; the animation argument has no effect.
void TableViewCell::setSelected(bool selected, bool) { selected_ = selected; }

void TableViewCell::setHighlighted(bool highlighted, bool) { highlighted_ = highlighted; }

// Text, image and accessory stay as the previous row left them, so the data source must set them
// again for each row.
void TableViewCell::prepareForReuse() {
  selected_ = false;
  highlighted_ = false;
}

void TableViewCell::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  double accessory = 0;
  if (accessoryView_) {
    Size s = accessoryView_->frame().size;
    accessoryView_->setFrame(Rect(b.width() - kMargin - s.width, (b.height() - s.height) / 2, s.width, s.height));
    // In a 320 wide cell, a 20 wide accessory view sits at 320 - 15 - 20 = 285. The space taken is
    // 35, so the content view ends exactly where the accessory begins.
    accessory = s.width + kMargin;
  } else if (accessoryType_ != TableViewCellAccessoryType::None) {
    accessory = kAccessoryWidth;
  }
  contentView_->setFrame(Rect(0, 0, std::max(0.0, b.width() - accessory), b.height()));
  if (backgroundView_) backgroundView_->setFrame(b);
  const Rect c = contentView_->bounds();
  double x = kMargin;
  // An image view without an image takes no room. A 29 wide image moves the text start from 15 to
  // 15 + 29 + 15 = 59.
  if (imageView_ && imageView_->image()) {
    Size s = imageView_->image()->size();
    imageView_->setFrame(Rect(x, (c.height() - s.height) / 2, s.width, s.height));
    x += s.width + kMargin;
  }
  const double right = c.width() - kMargin;
  // A label never asked for measures as an empty size, so the arithmetic below needs no special
  // case.
  auto natural = [](const std::shared_ptr<Label>& l) { return l ? l->intrinsicContentSize() : Size{}; };
  Size text = natural(textLabel_);
  Size detail = natural(detailTextLabel_);
  switch (style_) {
    case TableViewCellStyle::Default:
      if (textLabel_) textLabel_->setFrame(Rect(x, (c.height() - text.height) / 2, std::max(0.0, right - x), text.height));
      break;
    case TableViewCellStyle::Value1: {
      // The detail text is served first and the main text gets the rest. With x at 15 and right at
      // 305, a 60 wide detail starts at 245 and leaves up to 230; one wider than 290 is cut to 290
      // and leaves nothing.
      double detailWidth = std::min(detail.width, std::max(0.0, right - x));
      if (detailTextLabel_) {
        detailTextLabel_->setFrame(Rect(right - detailWidth, (c.height() - detail.height) / 2, detailWidth, detail.height));
      }
      if (textLabel_) {
        double width = std::min(text.width, std::max(0.0, right - detailWidth - x));
        textLabel_->setFrame(Rect(x, (c.height() - text.height) / 2, width, text.height));
      }
      break;
    }
    case TableViewCellStyle::Value2: {
      // The label column is 70 wide, which leaves a gap of 6: with x at 15 it ends at 85 and the
      // detail starts at 91.
      const double split = x + 76;
      if (textLabel_) textLabel_->setFrame(Rect(x, (c.height() - text.height) / 2, 70, text.height));
      if (detailTextLabel_) {
        detailTextLabel_->setFrame(Rect(split, (c.height() - detail.height) / 2, std::max(0.0, right - split), detail.height));
      }
      break;
    }
    case TableViewCellStyle::Subtitle: {
      // Centres both lines as one block. In a 44 high cell, lines of 20 and 14 start at 5 and 25;
      // with one label missing, the other is centred alone.
      double top = (c.height() - text.height - detail.height) / 2;
      if (textLabel_) textLabel_->setFrame(Rect(x, top, std::max(0.0, right - x), text.height));
      if (detailTextLabel_) detailTextLabel_->setFrame(Rect(x, top + text.height, std::max(0.0, right - x), detail.height));
      break;
    }
  }
}

bool TableViewCell::handleTap(Point) {
  // Stops at the nearest table, so in nested tables the inner one takes the tap. The tap counts as
  // handled even if that table does not allow selection.
  for (auto at = superview(); at; at = at->superview()) {
    if (auto table = std::dynamic_pointer_cast<TableView>(at)) {
      table->selectRowFromTap(*this);
      return true;
    }
  }
  return false;
}

}  // namespace kit
