#pragma once
// The count-and-total line under a retail sale form's goods list. The screen that uses it
// writes the label's text; it starts as "共0件商品  合计：￥0".
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

namespace lz {

class TerminalTableFooterView : public kit::View {
 public:
  explicit TerminalTableFooterView(kit::Rect frame = {});

  const std::shared_ptr<kit::Label>& tablefooterLabel();
  // Built on first use; the footer neither adds nor places it.
  const std::shared_ptr<kit::View>& lineView();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::Label> tablefooterLabel_;
  std::shared_ptr<kit::View> lineView_;
};

}  // namespace lz
