#pragma once
// A form for returning goods: the return's goods code (with a scan button over its right
// end), the goods it ships (display only), the quantity (number pad) and the reason, and
// "提交". It only collects: the owner reads the entries and gives the two buttons their
// actions. No screen shows it yet.
#include "app/PlaceholderTextView.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

#include <memory>

namespace lz {

class ReturnGoodsView : public kit::View {
 public:
  static constexpr kit::Color kSubmitColor = kit::Color::rgb(40, 151, 237);

  // The form with its six parts added and placed; it sets no height of its own (its parts
  // reach 522 points below its top).
  static std::shared_ptr<ReturnGoodsView> create(kit::Rect frame = {});

 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  ReturnGoodsView(Passkey, kit::Rect frame);

  const std::shared_ptr<kit::TextField>& codeTextField();
  const std::shared_ptr<kit::Button>& scanButton();
  const std::shared_ptr<kit::TextField>& goodsContentTextField();
  const std::shared_ptr<kit::TextField>& goodsCountTextField();
  const std::shared_ptr<PlaceholderTextView>& returnReasonTextView();
  const std::shared_ptr<kit::Button>& submitButton();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::TextField> codeTextField_;
  std::shared_ptr<kit::Button> scanButton_;
  std::shared_ptr<kit::TextField> goodsContentTextField_;
  std::shared_ptr<kit::TextField> goodsCountTextField_;
  std::shared_ptr<PlaceholderTextView> returnReasonTextView_;
  std::shared_ptr<kit::Button> submitButton_;
};

}  // namespace lz
