/*
 * Shows one return record in a collection cell, filled from JSON. The constructor adds the views
 * and constrains them once; configureForCell afterwards only replaces texts, so the same cell can
 * be filled again for another record. Product, status and reason stand above a dividing line at a
 * fixed height, and the date stands below it.
 */
#include "orders/ReturnSelectCollectionViewCell.h"

#include "kit/foundation/Dates.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"

namespace lz {

namespace {

constexpr double kReturnCellInset = 20;
constexpr double kReturnCellTitleWidth = 80;
constexpr double kReturnCellFontSize = 14;
constexpr int kReturnCellReasonLines = 10;

std::shared_ptr<kit::Label> returnCellLabel(const char* text, kit::Color color = kit::Color::blackColor()) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::systemFontOfSize(kReturnCellFontSize));
  label->setTextColor(color);
  return label;
}

}  // namespace

ReturnSelectCollectionViewCell::ReturnSelectCollectionViewCell(kit::Rect frame) : kit::CollectionViewCell(frame) {
  setBackgroundColor(kit::Color::whiteColor());
  auto content = contentView();
  content->addSubview(codeTitleLabel());
  content->addSubview(codeContentLabel());
  content->addSubview(statusLabel());
  content->addSubview(reasonTitleLabel());
  content->addSubview(reasonContentLabel());
  content->addSubview(lineView());
  content->addSubview(dateLabel());
  // Runs last because the constraints tie the views to the content view and to one another, so all
  // of them must already be inside it.
  layoutPageSubviews();
}

const std::shared_ptr<kit::Label>& ReturnSelectCollectionViewCell::codeTitleLabel() {
  return lazy(codeTitleLabel_, [] { return returnCellLabel("退货产品：", kCaptionColor); });
}

const std::shared_ptr<kit::Label>& ReturnSelectCollectionViewCell::codeContentLabel() {
  return lazy(codeContentLabel_, [] { return returnCellLabel(""); });
}

const std::shared_ptr<kit::Label>& ReturnSelectCollectionViewCell::statusLabel() {
  return lazy(statusLabel_, [] { return returnCellLabel("", kStatusColor); });
}

const std::shared_ptr<kit::Label>& ReturnSelectCollectionViewCell::reasonTitleLabel() {
  return lazy(reasonTitleLabel_, [] { return returnCellLabel("退货原因：", kCaptionColor); });
}

const std::shared_ptr<kit::Label>& ReturnSelectCollectionViewCell::reasonContentLabel() {
  return lazy(reasonContentLabel_, [] {
    auto label = returnCellLabel("");
    // At most ten lines of the reason are shown. Wrapping by character lets Chinese text or a long
    // unbroken string fill each line.
    label->setNumberOfLines(kReturnCellReasonLines);
    label->setLineBreakMode(kit::LineBreakMode::CharWrap);
    return label;
  });
}

const std::shared_ptr<kit::View>& ReturnSelectCollectionViewCell::lineView() {
  return lazy(lineView_, [] {
    auto line = std::make_shared<kit::View>();
    line->setBackgroundColor(kLineColor);
    return line;
  });
}

const std::shared_ptr<kit::Label>& ReturnSelectCollectionViewCell::dateLabel() {
  return lazy(dateLabel_, [] {
    auto label = returnCellLabel("", kCaptionColor);
    label->setTextAlignment(kit::TextAlignment::Right);
    return label;
  });
}

void ReturnSelectCollectionViewCell::layoutPageSubviews() {
  auto content = contentView();
  codeTitleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    // One offset serves both edges, so the caption starts at (20, 20). With its width of 80, the
    // product name begins at x = 100.
    make.left().top().equalTo(content).offset(kReturnCellInset);
    make.width().equalTo(kReturnCellTitleWidth);
  });
  codeContentLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(codeTitleLabel()->rightAnchor());
    make.centerY().equalTo(codeTitleLabel());
  });
  statusLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerY().equalTo(codeTitleLabel());
    make.right().equalTo(content).offset(-kReturnCellInset);
  });
  reasonTitleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(content).offset(kReturnCellInset);
    make.top().equalTo(codeTitleLabel()->bottomAnchor()).offset(kReturnCellInset);
    make.width().equalTo(kReturnCellTitleWidth);
  });
  reasonContentLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(reasonTitleLabel()->rightAnchor());
    // Fixing both sides gives the text a width to wrap in: on a cell 375 points wide it runs from
    // 100 to 355, which is 255 points.
    make.right().equalTo(content).offset(-kReturnCellInset);
    make.top().equalTo(reasonTitleLabel());
  });
  lineView()->makeConstraints([&](kit::ConstraintMaker& make) {
    // Hangs from the top of the cell and not from the reason, so the line stays in place however
    // many lines the reason takes.
    make.top().equalTo(content).offset(kLineTop);
    make.left().equalTo(content).offset(kReturnCellInset);
    make.right().equalTo(content);
    make.height().equalTo(1);
  });
  dateLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(lineView()->bottomAnchor()).offset(10);
    // Only the top and right edges are fixed, so a longer date text grows to the left.
    make.right().equalTo(content).offset(-kReturnCellInset);
  });
}

// Sets each of the four labels that start out empty, because a reused cell still holds the
// previous record's texts. The two captions do not change and are left alone. A text added to the
// cell later has to be set here too.
void ReturnSelectCollectionViewCell::configureForCell(const kit::Json& record) {
  statusLabel()->setText(kit::value::description(kit::field(record, "statustext")));
  reasonContentLabel()->setText(kit::value::description(kit::field(record, "content")));
  // The name lies one level deeper, inside the record's product object, hence the nested lookup.
  codeContentLabel()->setText(kit::value::description(kit::field(kit::field(record, "product"), "name")));
  // The time is read as whole seconds and shown in the device's own time zone, so near midnight
  // the same record can show different days on devices in different zones.
  const auto seconds = static_cast<double>(kit::value::integerValue(kit::field(record, "ctime")));
  dateLabel()->setText("下单时间：" + kit::dates::format(seconds, kit::dates::kDate, kit::TimeZone::local()));
}

}  // namespace lz
