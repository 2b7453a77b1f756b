#pragma once
// What the two order detail pages share: a scrolling page built once from the order record
// and the order's detail record (the `result` of the detail request), both handed over before
// the view is built. From the top: a white block with the order number, the orderer, the
// status, the consignee with phone and address, the courier, the remark and a contact
// button; one white band per goods line; and a white block with the totals line and the
// creation time. A key missing or null in the detail shows as empty text.
//
// The contact button and the bars below the page are each page's own. Both can offer a call
// (an alert with the number and "取消" / "确定"; "确定" opens the dialler) and a QQ chat with
// customer service (the chat link when it can be opened, else an alert with the number).
#include "kit/foundation/Json.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "orders/OrderGoodsInfoView.h"
#include "orders/records/OrderModel.h"
#include "screen/BaseViewController.h"
#include "screen/Palette.h"

#include <memory>
#include <string>
#include <vector>

namespace lz {

class OrderDetailPage : public BaseViewController, public kit::AlertViewDelegate {
 public:
  static constexpr kit::Color kLineColor = kit::Color::rgb(212, 212, 212);
  static constexpr kit::Color kGreyTextColor = palette::kGrey;
  static constexpr kit::Color kContactBorderColor = palette::kIdle;

  // Read once, while the view is built; setting them later changes nothing shown.
  const OrderModel& orderModel() const { return orderModel_; }
  void setOrderModel(OrderModel order) { orderModel_ = std::move(order); }
  const kit::Json& orderDetailDict() const { return orderDetailDict_; }
  void setOrderDetailDict(kit::Json detail) { orderDetailDict_ = std::move(detail); }

  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void setupConfigureView();

  // The contact button's action.
  virtual void contactAction() = 0;
  // Opens a QQ chat with customer service (the session's serviceQQ), or says how to add it.
  void jumpQQ();
  // The call alert's answer: "确定" (any index from 1) hands the number to the dialler.
  void alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) override;

  const std::shared_ptr<kit::ScrollView>& scrollView();
  const std::shared_ptr<kit::View>& containerView();
  const std::shared_ptr<kit::View>& userView();
  const std::shared_ptr<kit::ImageView>& orderNoImageView();
  const std::shared_ptr<kit::Label>& orderNoLabel();
  const std::shared_ptr<kit::ImageView>& nameImageView();
  const std::shared_ptr<kit::Label>& nameLabel();
  const std::shared_ptr<kit::ImageView>& orderStatusImageView();
  const std::shared_ptr<kit::Label>& orderStatusLabel();
  const std::shared_ptr<kit::ImageView>& addressImageView();
  const std::shared_ptr<kit::Label>& consigneeLabel();
  const std::shared_ptr<kit::Label>& phoneLabel();
  const std::shared_ptr<kit::Label>& addressLabel();
  const std::shared_ptr<kit::ImageView>& shippingImageView();
  const std::shared_ptr<kit::Label>& shippingLabel();
  const std::shared_ptr<kit::ImageView>& remarkImageView();
  const std::shared_ptr<kit::Label>& remarkLabel();
  const std::shared_ptr<kit::Label>& remarkContentLabel();
  const std::shared_ptr<kit::Button>& contactButton();
  // The separators line1View .. line7View (1 .. 7).
  const std::shared_ptr<kit::View>& lineView(std::size_t number);
  const std::shared_ptr<kit::View>& totalView();
  const std::shared_ptr<kit::Label>& totalLabel();
  const std::shared_ptr<kit::Label>& dateLabel();
  // The goods bands, in the order of the goods lines.
  const std::vector<std::shared_ptr<OrderGoodsInfoView>>& goodsRows() const { return goodsRows_; }

 protected:
  explicit OrderDetailPage(std::string contactTitle);

  // A bar under the page (the page then ends above it); none by default.
  virtual std::shared_ptr<kit::View> bottomBar() { return nullptr; }
  // Asks whether to call `number`: an alert with no title and the number as its message.
  void offerCall(const std::string& number);
  // A text of the detail record, "" for a missing or null key.
  std::string detailText(const char* key) const;

  void layouPageSubviews();
  void loadGoodsView();

 private:
  void buildViewTree();
  void layoutInformationRows();

  std::string contactTitle_;
  OrderModel orderModel_;
  kit::Json orderDetailDict_;
  std::string callNumber_;

  std::shared_ptr<kit::ScrollView> scrollView_;
  std::shared_ptr<kit::View> containerView_;
  std::shared_ptr<kit::View> userView_;
  std::shared_ptr<kit::ImageView> orderNoImageView_;
  std::shared_ptr<kit::Label> orderNoLabel_;
  std::shared_ptr<kit::ImageView> nameImageView_;
  std::shared_ptr<kit::Label> nameLabel_;
  std::shared_ptr<kit::ImageView> orderStatusImageView_;
  std::shared_ptr<kit::Label> orderStatusLabel_;
  std::shared_ptr<kit::ImageView> addressImageView_;
  std::shared_ptr<kit::Label> consigneeLabel_;
  std::shared_ptr<kit::Label> phoneLabel_;
  std::shared_ptr<kit::Label> addressLabel_;
  std::shared_ptr<kit::ImageView> shippingImageView_;
  std::shared_ptr<kit::Label> shippingLabel_;
  std::shared_ptr<kit::ImageView> remarkImageView_;
  std::shared_ptr<kit::Label> remarkLabel_;
  std::shared_ptr<kit::Label> remarkContentLabel_;
  std::shared_ptr<kit::Button> contactButton_;
  std::vector<std::shared_ptr<kit::View>> lines_;
  std::shared_ptr<kit::View> totalView_;
  std::shared_ptr<kit::Label> totalLabel_;
  std::shared_ptr<kit::Label> dateLabel_;
  std::vector<std::shared_ptr<OrderGoodsInfoView>> goodsRows_;
};

}  // namespace lz
