/*
 * Builds a form of three rows, each a label and a text field, on a white panel with a button
 * below. The constructor creates and adds the parts, and create() then runs the layout, in which
 * each row hangs from the one above. Nothing here reacts to input; the owner gets at the fields
 * and the button through the accessors.
 */
#include "team/TerminalHeaderView.h"
#include "screen/Palette.h"

#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "screen/Lazy.h"
#include "team/TeamStyle.h"

#include <initializer_list>

namespace lz {

namespace {

constexpr double kTerminalFontSize = 16;
constexpr double kTerminalRowHeight = 50;
constexpr double kTerminalInset = 15;
// With the inset of 15 this puts the left edge of the fields at 65.
constexpr double kTerminalLabelWidth = 50;

std::shared_ptr<kit::TextField> terminalField() {
  auto made = std::make_shared<kit::TextField>();
  made->setFont(kit::Font::systemFontOfSize(kTerminalFontSize));
  return made;
}

}  // namespace

std::shared_ptr<TerminalHeaderView> TerminalHeaderView::create(kit::Rect frame) {
  auto made = std::make_shared<TerminalHeaderView>(Passkey(), frame);
  // Runs once the object is held by its shared_ptr, because the constraints refer to the header
  // itself.
  made->layoutPageSubviews();
  return made;
}

TerminalHeaderView::TerminalHeaderView(Passkey, kit::Rect frame) : kit::View(frame) {
  // contentView() comes first so that its white lies behind the labels and fields. All parts are
  // in the header before the layout ties them to one another.
  for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>>{
           contentView(), nameLabel(), nameTextField(), line1View(), phoneLabel(), phoneTextField(), line2View(),
           remarkLabel(), remarkTextField(), searchButton()}) {
    addSubview(part);
  }
}

void TerminalHeaderView::layoutPageSubviews() {
  // Each row: its label at the left, its field from the name label's right edge to the
  // header's right edge, the field's top on `above`.
  auto placeRow = [&](const std::shared_ptr<kit::Label>& label, const std::shared_ptr<kit::TextField>& field,
                      const kit::LayoutAnchor& above) {
    field->makeConstraints([&](kit::ConstraintMaker& make) {
      // The name label's edge serves all three rows, which keeps the fields in one column.
      make.left().equalTo(nameLabel()->rightAnchor());
      make.right().equalToSuperview();
      make.top().equalTo(above);
      make.height().equalTo(kTerminalRowHeight);
    });
    label->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().equalToSuperview().offset(kTerminalInset);
      make.width().equalTo(kTerminalLabelWidth);
      // The label takes its vertical place from the field, which carries the row's height.
      make.centerY().equalTo(field);
    });
  };
  auto placeLine = [&](const std::shared_ptr<kit::View>& line, const std::shared_ptr<kit::TextField>& field) {
    line->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().equalToSuperview().offset(kTerminalInset);
      make.right().equalToSuperview();
      make.top().equalTo(field->bottomAnchor());
      make.height().equalTo(1);
    });
  };
  // From the header's top: name 0 to 50, line to 51, phone to 101, line to 102, remark to 152. A
  // row put in between needs the next one's anchor changed.
  placeRow(nameLabel(), nameTextField(), topAnchor());
  placeLine(line1View(), nameTextField());
  placeRow(phoneLabel(), phoneTextField(), line1View()->bottomAnchor());
  placeLine(line2View(), phoneTextField());
  placeRow(remarkLabel(), remarkTextField(), line2View()->bottomAnchor());
  contentView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalToSuperview();
    // The panel ends with the remark field, at 152; a row added below that has to take over this
    // anchor.
    make.bottom().equalTo(remarkTextField()->bottomAnchor());
  });
  searchButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalToSuperview().inset(kTerminalInset);
    // The button spans 182 to 226. No constraint here ties the header's own height to it, so the
    // frame has to leave that room.
    make.top().equalTo(contentView()->bottomAnchor()).offset(30);
    make.height().equalTo(44);
  });
}

const std::shared_ptr<kit::View>& TerminalHeaderView::contentView() {
  return lazy(contentView_, [] { return TeamStyle::whiteView(); });
}
const std::shared_ptr<kit::Label>& TerminalHeaderView::nameLabel() {
  return lazy(nameLabel_, [] { return TeamStyle::label("姓名", kTerminalFontSize); });
}
const std::shared_ptr<kit::TextField>& TerminalHeaderView::nameTextField() {
  return lazy(nameTextField_, [] { return terminalField(); });
}
const std::shared_ptr<kit::View>& TerminalHeaderView::line1View() {
  return lazy(line1View_, [] { return TeamStyle::line(); });
}
const std::shared_ptr<kit::Label>& TerminalHeaderView::phoneLabel() {
  return lazy(phoneLabel_, [] { return TeamStyle::label("电话", kTerminalFontSize); });
}
const std::shared_ptr<kit::TextField>& TerminalHeaderView::phoneTextField() {
  return lazy(phoneTextField_, [] { return terminalField(); });
}
const std::shared_ptr<kit::View>& TerminalHeaderView::line2View() {
  return lazy(line2View_, [] { return TeamStyle::line(); });
}
const std::shared_ptr<kit::Label>& TerminalHeaderView::remarkLabel() {
  return lazy(remarkLabel_, [] { return TeamStyle::label("备注", kTerminalFontSize); });
}
const std::shared_ptr<kit::TextField>& TerminalHeaderView::remarkTextField() {
  return lazy(remarkTextField_, [] { return terminalField(); });
}
const std::shared_ptr<kit::Button>& TerminalHeaderView::searchButton() {
  return lazy(searchButton_, [] {
    // No action is attached here, so a tap does nothing until the owner adds one.
    auto made = std::make_shared<kit::Button>();
    made->setTitle("商品扫描");
    made->setTitleColor(kit::Color::whiteColor());
    made->titleLabel()->setFont(kit::Font::systemFontOfSize(kTerminalFontSize));
    made->setBackgroundColor(palette::kBlue);
    made->setCornerRadius(3);
    return made;
  });
}

}  // namespace lz
