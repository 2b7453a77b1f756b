/*
 * Builds a message row from five views and fills it from a JSON record. The constructor adds the
 * views and then constrains them, once for the life of the cell; configureForCell writes every
 * field that varies, so filling the cell again leaves nothing of the former record.
 */
#include "content/MessageTableViewCell.h"

#include "content/ContentStyle.h"
#include "kit/foundation/Dates.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"

#include <initializer_list>

namespace lz {

MessageTableViewCell::MessageTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
  // Calling the getters inside the list creates the views, so all five exist and sit in the
  // content view before layoutPageSubviews relates them to one another.
  for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>>{titleLabel(), dateLabel(), contentLabel(),
                                                                            readView(), lineView()}) {
    contentView()->addSubview(part);
  }
  layoutPageSubviews();
}

void MessageTableViewCell::configureForCell(const kit::Json& record) {
  const auto seconds = static_cast<double>(kit::value::integerValue(kit::field(record, "ctime")));
  dateLabel()->setText(kit::dates::format(seconds, kit::dates::kDate));
  titleLabel()->setText(kit::value::description(kit::field(record, "title")));
  contentLabel()->setText(kit::value::description(kit::field(record, "content")));
  // The flag is compared as text and the dot is set in both cases, so a cell that showed a read
  // message gets its dot back for an unread one.
  readView()->setHidden(kit::value::description(kit::field(record, "isread")) == "1");
}

void MessageTableViewCell::layoutPageSubviews() {
  auto content = contentView();
  readView()->makeConstraints([&](kit::ConstraintMaker& make) {
    // The dot covers 5 to 10 from the left edge, which leaves a gap of 5 before the title at 15.
    make.width().height().equalTo(5);
    make.left().equalTo(content).offset(5);
    make.centerY().equalTo(content);
  });
  titleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(content).offset(15);
    make.top().equalTo(content).offset(10);
  });
  dateLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(content).offset(-15);
    make.centerY().equalTo(titleLabel());
  });
  contentLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(content).inset(15);
    // Title and text form a chain from the top edge to the bottom edge: 10, the title, 15, the
    // text, 5. The separator, 1 high, fits in the last gap.
    make.top().equalTo(titleLabel()->bottomAnchor()).offset(15);
    make.bottom().equalTo(content).offset(-5);
  });
  lineView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(content);
    make.height().equalTo(1);
  });
}

const std::shared_ptr<kit::Label>& MessageTableViewCell::titleLabel() {
  return lazy(titleLabel_, [] { return ContentStyle::label(14); });
}

const std::shared_ptr<kit::Label>& MessageTableViewCell::dateLabel() {
  return lazy(dateLabel_, [] {
    auto made = ContentStyle::label(14);
    made->setTextAlignment(kit::TextAlignment::Right);
    return made;
  });
}

const std::shared_ptr<kit::Label>& MessageTableViewCell::contentLabel() {
  return lazy(contentLabel_, [] {
    auto made = ContentStyle::label(12);
    made->setNumberOfLines(2);
    // Lines break at any character instead of between words, so text without spaces still fills
    // both lines.
    made->setLineBreakMode(kit::LineBreakMode::CharWrap);
    return made;
  });
}

const std::shared_ptr<kit::View>& MessageTableViewCell::readView() {
  return lazy(readView_, [] { return ContentStyle::filled(kit::Color::redColor()); });
}

const std::shared_ptr<kit::View>& MessageTableViewCell::lineView() {
  return lazy(lineView_, [] { return ContentStyle::filled(ContentStyle::kLineColor); });
}

}  // namespace lz
