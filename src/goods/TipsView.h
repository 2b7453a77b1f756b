#pragma once
// The stock-shortage notice: a card over a dimmed layer saying that goods short of stock are
// split off into a booked order, with "返回" and "去结算". It reacts to nothing itself: its
// owner retitles and wires the two buttons.
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

namespace lz {

class TipsView : public kit::View {
 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  // Every part added and laid out; the owner sizes the notice.
  static std::shared_ptr<TipsView> create(kit::Rect frame = {});
  TipsView(Passkey, kit::Rect frame);

  const std::shared_ptr<kit::View>& allView();
  const std::shared_ptr<kit::View>& bgView();
  const std::shared_ptr<kit::Label>& tipsLabel();
  const std::shared_ptr<kit::View>& lineView();
  const std::shared_ptr<kit::Button>& backButton();
  const std::shared_ptr<kit::Button>& payButton();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::View> allView_;
  std::shared_ptr<kit::View> bgView_;
  std::shared_ptr<kit::Label> tipsLabel_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::Button> backButton_;
  std::shared_ptr<kit::Button> payButton_;
};

}  // namespace lz
