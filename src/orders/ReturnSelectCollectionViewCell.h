#pragma once
// A grid cell showing one return record: the returned product, the record's status in red,
// the reason (up to ten lines), a line 260 points below the top, and "下单时间：%@" with the
// record's date in the phone's zone. It shows whatever record it is handed; nothing uses it
// yet.
#include "kit/foundation/Json.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"
#include "screen/Palette.h"

#include <memory>

namespace lz {

class ReturnSelectCollectionViewCell : public kit::CollectionViewCell {
 public:
  static constexpr kit::Color kCaptionColor = palette::kGrey;
  static constexpr kit::Color kStatusColor = kit::Color::rgb(237, 68, 81);
  static constexpr kit::Color kLineColor = kit::Color::rgb(236, 236, 236);
  static constexpr double kLineTop = 260;

  explicit ReturnSelectCollectionViewCell(kit::Rect frame = {});

  const std::shared_ptr<kit::Label>& codeTitleLabel();
  const std::shared_ptr<kit::Label>& codeContentLabel();
  const std::shared_ptr<kit::Label>& statusLabel();
  const std::shared_ptr<kit::Label>& reasonTitleLabel();
  const std::shared_ptr<kit::Label>& reasonContentLabel();
  const std::shared_ptr<kit::View>& lineView();
  const std::shared_ptr<kit::Label>& dateLabel();

  // Fills the cell from a record: `statustext`, `content`, `name` inside `product`, and
  // `ctime` (seconds since 1970, number or numeric text) as "yyyy-MM-dd" in the phone's zone.
  void configureForCell(const kit::Json& record);

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::Label> codeTitleLabel_;
  std::shared_ptr<kit::Label> codeContentLabel_;
  std::shared_ptr<kit::Label> statusLabel_;
  std::shared_ptr<kit::Label> reasonTitleLabel_;
  std::shared_ptr<kit::Label> reasonContentLabel_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::Label> dateLabel_;
};

}  // namespace lz
