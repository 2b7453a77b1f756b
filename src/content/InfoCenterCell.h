#pragma once
// One article row of the article centre and the article search: the article's picture as a
// small icon, then its title on one line.
#include "content/records/ArticleModel.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class InfoCenterCell : public kit::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "InfoCenterCell";
  static constexpr double kIconSide = 20;

  explicit InfoCenterCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                          std::string reuseIdentifier = kReuseIdentifier);

  // The icon loads `pic` (no placeholder), the label shows `title`.
  void configureForArticle(const ArticleModel& article);

  const std::shared_ptr<kit::ImageView>& iconImageView();
  const std::shared_ptr<kit::Label>& titleLabel();

 private:
  std::shared_ptr<kit::ImageView> iconImageView_;
  std::shared_ptr<kit::Label> titleLabel_;
};

}  // namespace lz
