/*
 * Keeps a month's colours in step with two states, selected and available: both setters end in
 * refreshColors, which works out the background and the text colour anew. Selection wins, so a
 * chosen month is white on blue even when it is unavailable.
 */
#include "team/SelectedMonthCell.h"

#include "screen/Lazy.h"

namespace lz {

SelectedMonthCell::SelectedMonthCell() {
  setBackgroundColor(kit::Color::whiteColor());
  setCornerRadius(3);
  contentView()->setCornerRadius(3);
  contentView()->addSubview(label());
  refreshColors();
}

const std::shared_ptr<kit::Label>& SelectedMonthCell::label() {
  return lazy(label_, [] {
    auto made = std::make_shared<kit::Label>();
    made->setTextColor(kit::Color::blackColor());
    made->setTextAlignment(kit::TextAlignment::Center);
    return made;
  });
}

void SelectedMonthCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  // The label has no constraints, so its frame must be set at each layout pass.
  label()->setFrame(contentView()->bounds());
}

void SelectedMonthCell::setSelected(bool selected) {
  // The base call must come first, because refreshColors reads isSelected().
  kit::CollectionViewCell::setSelected(selected);
  refreshColors();
}

void SelectedMonthCell::setAvailable(bool available) {
  available_ = available;
  setUserInteractionEnabled(available);
  refreshColors();
}

void SelectedMonthCell::refreshColors() {
  if (isSelected()) {
    contentView()->setBackgroundColor(kSelectedColor);
    label()->setTextColor(kit::Color::whiteColor());
  } else {
    contentView()->setBackgroundColor(kit::Color::whiteColor());
    label()->setTextColor(available_ ? kit::Color::blackColor() : kit::Color::lightGrayColor());
  }
}

}  // namespace lz
