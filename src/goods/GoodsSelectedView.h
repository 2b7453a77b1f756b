#pragma once
// The catalogue's sort bar: "全部品牌" on the left half and "价格" with its arrow on the right
// half, over a grey line. A stock toggle ("库存") is built too but stays hidden and takes no
// place. Taps go to the delegate.
#include "goods/GoodsSelectedViewDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/View.h"

#include <memory>

namespace lz {

class GoodsSelectedView : public kit::View {
 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  static constexpr kit::Color kTitleColor = kit::Color::rgb(99, 108, 102);
  static constexpr kit::Color kSelectedTitleColor = kit::Color::rgb(79, 147, 226);

  static std::shared_ptr<GoodsSelectedView> create();
  explicit GoodsSelectedView(Passkey);

  const std::shared_ptr<kit::Button>& defaultButton();
  const std::shared_ptr<kit::Button>& scoreButton();
  const std::shared_ptr<kit::Button>& salesButton();
  const std::shared_ptr<kit::View>& lineView();

  // true while the next price tap sorts ascending.
  bool priceDown() const { return priceDown_; }
  void setPriceDown(bool priceDown) { priceDown_ = priceDown; }
  bool salesUp() const { return salesUp_; }
  void setSalesUp(bool salesUp) { salesUp_ = salesUp; }
  std::shared_ptr<GoodsSelectedViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GoodsSelectedViewDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  void layoutPageSubviews();
  void defaultAction();
  void priceAction();

  bool priceDown_ = true;
  bool salesUp_ = true;
  std::weak_ptr<GoodsSelectedViewDelegate> delegate_;
  std::shared_ptr<kit::Button> defaultButton_;
  std::shared_ptr<kit::Button> scoreButton_;
  std::shared_ptr<kit::Button> salesButton_;
  std::shared_ptr<kit::View> lineView_;
};

}  // namespace lz
