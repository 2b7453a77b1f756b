#pragma once
// One month of the year-month picker's grid: its text centred on white, white on blue while
// selected; a month that may not be chosen shows light grey and takes no touches.
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"

#include <memory>

namespace lz {

class SelectedMonthCell : public kit::CollectionViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "SelectedMonthCell";
  static constexpr kit::Color kSelectedColor = kit::Color::rgb(0, 140, 255);

  SelectedMonthCell();

  const std::shared_ptr<kit::Label>& label();

  void setSelected(bool selected) override;
  void layoutSubviews() override;
  // Whether the month may be chosen: touches and the text colour follow.
  void setAvailable(bool available);
  bool isAvailable() const { return available_; }

 private:
  void refreshColors();

  std::shared_ptr<kit::Label> label_;
  bool available_ = true;
};

}  // namespace lz
