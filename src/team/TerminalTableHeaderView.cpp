/*
 * Builds a centred title and a thin line near the bottom edge: the constructor adds both through
 * their accessors, and create() places them once the view is owned.
 */
#include "team/TerminalTableHeaderView.h"

#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"
#include "team/TeamStyle.h"

namespace lz {

std::shared_ptr<TerminalTableHeaderView> TerminalTableHeaderView::create(kit::Rect frame) {
  auto made = std::make_shared<TerminalTableHeaderView>(Passkey(), frame);
  made->layoutPageSubviews();
  return made;
}

TerminalTableHeaderView::TerminalTableHeaderView(Passkey, kit::Rect frame) : kit::View(frame) {
  // The first accessor call builds the label and keeps it, so the object added here is the one
  // placed later.
  addSubview(tableheaderLabel());
  addSubview(lineView());
}

void TerminalTableHeaderView::layoutPageSubviews() {
  tableheaderLabel()->makeConstraints([&](kit::ConstraintMaker& make) { make.center().equalToSuperview(); });
  lineView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalToSuperview();
    make.height().equalTo(1);
    // Offsets count downwards, so -1 lifts the line one point off the edge: in a view 40 high it
    // covers y 38 to 39.
    make.bottom().equalToSuperview().offset(-1);
  });
}

const std::shared_ptr<kit::Label>& TerminalTableHeaderView::tableheaderLabel() {
  return lazy(tableheaderLabel_, [] {
    auto made = TeamStyle::label("销售清单");
    made->setTextAlignment(kit::TextAlignment::Center);
    return made;
  });
}

const std::shared_ptr<kit::View>& TerminalTableHeaderView::lineView() {
  return lazy(lineView_, [] { return TeamStyle::line(TeamStyle::kListColor); });
}

}  // namespace lz
