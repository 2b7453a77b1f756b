/*
 * Lays out a table row as a small square icon on the left and a title filling the rest, then fills
 * it from an article. The constructor adds and constrains the two views once; configureForArticle
 * only replaces the picture and the text, so the same cell can be filled again for another
 * article.
 */
#include "content/InfoCenterCell.h"

#include "content/ContentStyle.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "screen/Lazy.h"

namespace lz {

InfoCenterCell::InfoCenterCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
  auto content = contentView();
  content->addSubview(iconImageView());
  content->addSubview(titleLabel());
  iconImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().height().equalTo(kIconSide);
    make.left().equalTo(content).offset(20);
    make.centerY().equalTo(content);
  });
  titleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().bottom().equalTo(content);
    // The icon starts at 20 and is 20 wide, so the title begins at 20 + 20 + 10 = 50 from the left
    // edge.
    make.left().equalTo(iconImageView()->rightAnchor()).offset(10);
    make.right().equalTo(content).offset(-10);
  });
}

void InfoCenterCell::configureForArticle(const ArticleModel& article) {
  kit::ImageLoader::shared().setImageWithURL(iconImageView(), article.pic);
  titleLabel()->setText(article.title);
}

const std::shared_ptr<kit::ImageView>& InfoCenterCell::iconImageView() {
  return lazy(iconImageView_, [] { return std::make_shared<kit::ImageView>(); });
}

const std::shared_ptr<kit::Label>& InfoCenterCell::titleLabel() {
  return lazy(titleLabel_, [] { return ContentStyle::scaledLabel(14, kit::Color::lightGrayColor()); });
}

}  // namespace lz
