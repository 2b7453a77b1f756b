#pragma once
// One subordinate's stock card: its name beside the icon and its three stock counters.
#include "kit/foundation/Json.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace lz {

class StockTableViewCell : public kit::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "StockCell";
  static constexpr double kRowHeight = 120;

  explicit StockTableViewCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                              std::string reuseIdentifier = kReuseIdentifier);

  // A stock record: `cid_name`, `codeStock`, `retailStock`, `lastStock`.
  void configureForCell(const kit::Json& record);

  const std::shared_ptr<kit::View>& myInventoryView();
  const std::shared_ptr<kit::ImageView>& mineIconImageView();
  const std::shared_ptr<kit::Label>& mineLabel();
  const std::shared_ptr<kit::View>& lineView();
  const std::shared_ptr<kit::ImageView>& qrCodeIconImageView();
  const std::shared_ptr<kit::Label>& qrCodeLabel();
  const std::shared_ptr<kit::Label>& qrCodeCountLabel();
  const std::shared_ptr<kit::View>& line1View();
  const std::shared_ptr<kit::ImageView>& saleIconImageView();
  const std::shared_ptr<kit::Label>& saleLabel();
  const std::shared_ptr<kit::Label>& saleCountLabel();
  const std::shared_ptr<kit::View>& line2View();
  const std::shared_ptr<kit::ImageView>& lastIconImageView();
  const std::shared_ptr<kit::Label>& lastLabel();
  const std::shared_ptr<kit::Label>& lastCountLabel();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::View> myInventoryView_;
  std::shared_ptr<kit::ImageView> mineIconImageView_;
  std::shared_ptr<kit::Label> mineLabel_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::ImageView> qrCodeIconImageView_;
  std::shared_ptr<kit::Label> qrCodeLabel_;
  std::shared_ptr<kit::Label> qrCodeCountLabel_;
  std::shared_ptr<kit::View> line1View_;
  std::shared_ptr<kit::ImageView> saleIconImageView_;
  std::shared_ptr<kit::Label> saleLabel_;
  std::shared_ptr<kit::Label> saleCountLabel_;
  std::shared_ptr<kit::View> line2View_;
  std::shared_ptr<kit::ImageView> lastIconImageView_;
  std::shared_ptr<kit::Label> lastLabel_;
  std::shared_ptr<kit::Label> lastCountLabel_;
};

}  // namespace lz
