#pragma once
// "查看库存": the agent's own three stock counters on a white card captioned "我的库存", and two
// rows that open the stock lists of its direct ("我的直属下级") and other purchasing
// ("其他进货下级") subordinates. The counters load once, when the screen loads.
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "screen/BaseViewController.h"

#include <memory>

namespace lz {

class InventoryViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void loadData();
  void commendAction();
  void distributionAction();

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
  const std::shared_ptr<kit::View>& commendView();
  const std::shared_ptr<kit::ImageView>& commendImageView();
  const std::shared_ptr<kit::Label>& commendTitleLabel();
  const std::shared_ptr<kit::ImageView>& commendMoreImageView();
  const std::shared_ptr<kit::View>& distributionView();
  const std::shared_ptr<kit::ImageView>& distributionImageView();
  const std::shared_ptr<kit::Label>& distributionTitleLabel();
  const std::shared_ptr<kit::ImageView>& distributionMoreImageView();

 private:
  void layoutPageSubviews();
  void placeRow(const std::shared_ptr<kit::View>& row, const std::shared_ptr<kit::ImageView>& icon,
                const std::shared_ptr<kit::Label>& title, const std::shared_ptr<kit::ImageView>& more);
  void openStockList(bool isParent);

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
  std::shared_ptr<kit::View> commendView_;
  std::shared_ptr<kit::ImageView> commendImageView_;
  std::shared_ptr<kit::Label> commendTitleLabel_;
  std::shared_ptr<kit::ImageView> commendMoreImageView_;
  std::shared_ptr<kit::View> distributionView_;
  std::shared_ptr<kit::ImageView> distributionImageView_;
  std::shared_ptr<kit::Label> distributionTitleLabel_;
  std::shared_ptr<kit::ImageView> distributionMoreImageView_;
};

}  // namespace lz
