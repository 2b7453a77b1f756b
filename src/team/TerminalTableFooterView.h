#pragma once
// The count-and-total line under a retail sale form's goods list. The screen that uses it
// writes the label's text; it starts as "共0件商品  合计：￥0".
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

namespace lz {

class TerminalTableFooterView : public kit::View {
 public:
  // The view with its subviews added and placed (their rules refer to the view itself, which
  // must be owned first).
  static std::shared_ptr<TerminalTableFooterView> create(kit::Rect frame = {});

 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  TerminalTableFooterView(Passkey, kit::Rect frame);

  const std::shared_ptr<kit::Label>& tablefooterLabel();
  // Built on first use; the footer neither adds nor places it.
  const std::shared_ptr<kit::View>& lineView();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::Label> tablefooterLabel_;
  std::shared_ptr<kit::View> lineView_;
};

}  // namespace lz
