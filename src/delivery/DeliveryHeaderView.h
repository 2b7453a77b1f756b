#pragma once
// A blue band of the goods-code list: a text on the left (the order number, or a goods
// line's name) and one on the right (the total, or the line's quantity), with a line near
// its bottom.
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "screen/Palette.h"

#include <memory>

namespace lz {

class DeliveryHeaderView : public kit::View {
 public:
  static constexpr double kHeight = 44;
  static constexpr kit::Color kBandColor = palette::kBlue;

  explicit DeliveryHeaderView(kit::Rect frame);
  // A band laid out in `frame`.
  static std::shared_ptr<DeliveryHeaderView> create(kit::Rect frame);

  const std::shared_ptr<kit::Label>& orderNoLabel() const { return orderNoLabel_; }
  const std::shared_ptr<kit::Label>& goodsCountLabel() const { return goodsCountLabel_; }
  const std::shared_ptr<kit::View>& lineView() const { return lineView_; }

 private:
  std::shared_ptr<kit::Label> orderNoLabel_;
  std::shared_ptr<kit::Label> goodsCountLabel_;
  std::shared_ptr<kit::View> lineView_;
};

}  // namespace lz
