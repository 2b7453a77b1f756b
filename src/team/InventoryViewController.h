#pragma once
// "查看库存": the agent's own three stock counters on a white card captioned "我的库存", and two
// rows that open the stock lists of its direct ("我的直属下级") and other purchasing
// ("其他进货下级") subordinates. The counters load once, when the screen loads.
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "screen/BaseViewController.h"
#include "team/StockCard.h"

#include <memory>
#include <optional>

namespace lz {

class InventoryViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void loadData();
  void commendAction();
  void distributionAction();

  // The agent's own stock card.
  const StockCard& stockCard();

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

  std::optional<StockCard> stockCard_;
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
