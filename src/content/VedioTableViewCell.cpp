/*
 * Lays out a video row and fills it from a JSON record. The constructor adds the views, each made
 * on first use, and then ties them together in layoutPageSubviews; ConfigueForCell only writes
 * contents and leaves the layout alone. The views hang in a chain from the top, title, date,
 * picture, while the separator hangs from the bottom of the cell.
 */
#include "content/VedioTableViewCell.h"

#include "content/ContentStyle.h"
#include "kit/foundation/Dates.h"
#include "kit/foundation/Value.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"
#include "screen/Palette.h"
#include "screen/ScreenMetrics.h"

#include <initializer_list>

namespace lz {

VedioTableViewCell::VedioTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
  // The list names its element type because labels, image view and plain view differ and have only
  // the base view in common. All parts are added before the layout, which relates them to the
  // content view and to each other.
  for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>>{titleLabel(), statusLabel(), dateLabel(),
                                                                            contentImageView(), lineView()}) {
    contentView()->addSubview(part);
  }
  layoutPageSubviews();
}

// Each call writes all three texts and asks for the picture again, so a cell can be filled
// repeatedly with different records.
void VedioTableViewCell::ConfigueForCell(const kit::Json& record) {
  titleLabel()->setText(kit::value::description(kit::field(record, "title")));
  statusLabel()->setText(kit::value::description(kit::field(record, "cate_name")));
  kit::ImageLoader::shared().setImageWithURL(contentImageView(), kit::value::description(kit::field(record, "pic")));
  // The field is read as whole seconds and widened to double only for the formatter.
  const auto seconds = static_cast<double>(kit::value::integerValue(kit::field(record, "update_time")));
  dateLabel()->setText(kit::dates::format(seconds, kit::dates::kDateTime));
}

void VedioTableViewCell::layoutPageSubviews() {
  auto content = contentView();
  titleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(content).offset(15);
    make.top().equalTo(content).offset(10);
    // On a screen 375 wide the title is 295 wide and runs from 15 to 310; the tag then takes 315
    // to 355, which leaves 20 at the right. A change to the 80 has to leave room for the tag's 40
    // and the gaps.
    make.width().equalTo(ScreenMetrics::width() - 80);
  });
  statusLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(titleLabel()->rightAnchor()).offset(5);
    make.bottom().equalTo(titleLabel());
    make.width().equalTo(40);
    make.height().equalTo(20);
  });
  dateLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(titleLabel());
    make.top().equalTo(titleLabel()->bottomAnchor()).offset(10);
  });
  contentImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(content).inset(15);
    make.top().equalTo(dateLabel()->bottomAnchor()).offset(10);
    // Nothing ties the picture to the bottom of the cell, so the row height has to cover the three
    // gaps of 10, the title, the date and this height: 250 plus the two texts.
    make.height().equalTo(kPictureHeight);
  });
  lineView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(content);
    make.height().equalTo(1);
  });
}

const std::shared_ptr<kit::Label>& VedioTableViewCell::titleLabel() {
  return lazy(titleLabel_, [] { return ContentStyle::label(16); });
}

const std::shared_ptr<kit::Label>& VedioTableViewCell::statusLabel() {
  return lazy(statusLabel_, [] {
    auto made = ContentStyle::label(12, kit::Color::whiteColor());
    made->setTextAlignment(kit::TextAlignment::Center);
    made->setBackgroundColor(kit::Color::rgb(255, 0, 0));
    return made;
  });
}

const std::shared_ptr<kit::Label>& VedioTableViewCell::dateLabel() {
  return lazy(dateLabel_, [] { return ContentStyle::label(12, palette::kDarkGrey); });
}

const std::shared_ptr<kit::ImageView>& VedioTableViewCell::contentImageView() {
  return lazy(contentImageView_, [] { return std::make_shared<kit::ImageView>(); });
}

const std::shared_ptr<kit::View>& VedioTableViewCell::lineView() {
  return lazy(lineView_, [] { return ContentStyle::filled(kit::Color::rgb(212, 212, 212)); });
}

}  // namespace lz
