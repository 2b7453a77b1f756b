#pragma once
// The title of a retail sale form's goods list, "销售清单", with a thin line under it.
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

namespace lz {

class TerminalTableHeaderView : public kit::View {
 public:
  // The view with its subviews added and placed (their rules refer to the view itself, which
  // must be owned first).
  static std::shared_ptr<TerminalTableHeaderView> create(kit::Rect frame = {});

 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  TerminalTableHeaderView(Passkey, kit::Rect frame);

  const std::shared_ptr<kit::Label>& tableheaderLabel();
  const std::shared_ptr<kit::View>& lineView();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::Label> tableheaderLabel_;
  std::shared_ptr<kit::View> lineView_;
};

}  // namespace lz
