#pragma once
// The "物流跟踪" heading above the logistics trace: white, the title 20 points in, a line on
// its bottom edge.
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

namespace lz {

class ShippingHeadView : public kit::View {
 public:
  static constexpr double kHeight = 44;

  explicit ShippingHeadView(kit::Rect frame);
  // A heading laid out in `frame`.
  static std::shared_ptr<ShippingHeadView> create(kit::Rect frame);

  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<kit::View>& lineView() const { return lineView_; }

 private:
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::View> lineView_;
};

}  // namespace lz
