/*
 * Builds a row with an icon, a title and a hairline, and fills it from a JSON record. The
 * constructor creates the views through their lazy accessors, adds them to the content view and
 * fixes the layout once. configureForCell changes only the text and the picture, so it can be
 * called again with another record.
 */
#include "content/DataDowloadTableViewCell.h"

#include "content/ContentStyle.h"
#include "kit/foundation/Value.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"

namespace lz {

DataDowloadTableViewCell::DataDowloadTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
  auto content = contentView();
  content->addSubview(iconImageView());
  content->addSubview(titleLabel());
  content->addSubview(lineView());
  iconImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().height().equalTo(20);
    make.left().equalTo(content).offset(10);
    make.centerY().equalTo(content);
  });
  titleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    // The title starts 35 points from the left edge: 10 of margin, 20 of icon and 5 of gap.
    make.left().equalTo(iconImageView()->rightAnchor()).offset(5);
    make.centerY().equalTo(content);
  });
  lineView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(content);
    make.height().equalTo(1);
    // The line ends one point above the bottom edge: in a row 44 points high it covers 42 to 43.
    make.bottom().equalTo(content).offset(-1);
  });
}

void DataDowloadTableViewCell::configureForCell(const kit::Json& record) {
  titleLabel()->setText(kit::value::description(kit::field(record, "title")));
  // The title is set at once, while the picture is left to the shared loader, which gets the
  // address and the view to fill.
  kit::ImageLoader::shared().setImageWithURL(iconImageView(), kit::value::description(kit::field(record, "pic")));
}

const std::shared_ptr<kit::ImageView>& DataDowloadTableViewCell::iconImageView() {
  return lazy(iconImageView_, [] { return std::make_shared<kit::ImageView>(); });
}

const std::shared_ptr<kit::Label>& DataDowloadTableViewCell::titleLabel() {
  return lazy(titleLabel_, [] { return ContentStyle::label(14); });
}

const std::shared_ptr<kit::View>& DataDowloadTableViewCell::lineView() {
  return lazy(lineView_, [] { return ContentStyle::filled(ContentStyle::kLineColor); });
}

}  // namespace lz
