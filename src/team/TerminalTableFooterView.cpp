/*
 * Shows one right-aligned summary label: the constructor builds it through its accessor and adds
 * it, and create() places it once the view is owned.
 */
#include "team/TerminalTableFooterView.h"

#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"
#include "team/TeamStyle.h"

namespace lz {

std::shared_ptr<TerminalTableFooterView> TerminalTableFooterView::create(kit::Rect frame) {
  auto made = std::make_shared<TerminalTableFooterView>(Passkey(), frame);
  made->layoutPageSubviews();
  return made;
}

TerminalTableFooterView::TerminalTableFooterView(Passkey, kit::Rect frame) : kit::View(frame) {
  addSubview(tablefooterLabel());
}

void TerminalTableFooterView::layoutPageSubviews() {
  tablefooterLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalToSuperview().offset(20);
    make.right().equalToSuperview().offset(-20);
    make.centerY().equalToSuperview();
  });
}

const std::shared_ptr<kit::Label>& TerminalTableFooterView::tablefooterLabel() {
  return lazy(tablefooterLabel_, [] {
    auto made = TeamStyle::label("共0件商品  合计：￥0");
    made->setTextAlignment(kit::TextAlignment::Right);
    // The insets of 20 on each side fix the label's width, 335 in a view 375 wide, so a long total
    // shrinks its text to fit.
    made->setAdjustsFontSizeToFitWidth(true);
    return made;
  });
}

const std::shared_ptr<kit::View>& TerminalTableFooterView::lineView() {
  return lazy(lineView_, [] { return TeamStyle::line(TeamStyle::kListColor); });
}

}  // namespace lz
