#pragma once
// "确认订单": the order the server quoted for some cart lines, before it is paid. It shows the
// consignee address (picked again in the address list), the ordinary and the booked lines
// (each opening its goods list), the courier (picked in the courier picker), a remark and
// the goods amount, freight and amount due. A courier choice and a return from the booked
// goods list quote the order again; a courier counts only once a quote with it has come back.
//
// "提交订单" checks the address, refreshes the agent's data into the session and slides up
// the balance-payment sheet, whose "确认支付" pays the order with the digest of the pay
// password, once at a time. A first order's back button first takes the quoted lines out of
// the cart (and its swipe back is off, so that nobody leaves it another way).
//
// The pushing screen sets the inputs from the quote (QuoteHandOver) before the push.
#include "delivery/SelectAddressDelegate.h"
#include "goods/BookingGoodsView.h"
#include "goods/BookingShopListViewControllerDelegate.h"
#include "goods/OrderAddressView.h"
#include "goods/OrderGoodsView.h"
#include "goods/SelectShippingViewControllerDelegate.h"
#include "kit/foundation/Json.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "payment/PayPasswordView.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <optional>
#include <string>

namespace lz {

class PayOrderApi;

class comfirmOrderViewController : public BaseViewController,
                                   public SelectAddressDelegate,
                                   public SelectShippingViewControllerDelegate,
                                   public BookingShopListViewControllerDelegate {
 public:
  static constexpr double kStripHeight = 160;

  // --- Inputs, set before the push.
  const std::string& cartIds() const { return cartIds_; }
  void setCartIds(std::string cartIds) { cartIds_ = std::move(cartIds); }
  bool isFreeShipping() const { return isFreeShipping_; }
  void setIsFreeShipping(bool isFreeShipping) { isFreeShipping_ = isFreeShipping; }
  bool isFirstOrder() const { return isFirstOrder_; }
  void setIsFirstOrder(bool isFirstOrder) { isFirstOrder_ = isFirstOrder; }
  // The freight template sent as `freight_template_id`; "" until a courier is chosen.
  const std::string& shippingId() const { return shippingId_; }
  void setShippingId(std::string shippingId) { shippingId_ = std::move(shippingId); }
  // The consignee address; nothing until one is known.
  const std::optional<std::string>& addressId() const { return addressId_; }
  void setAddressId(std::optional<std::string> addressId) { addressId_ = std::move(addressId); }
  // The goods amount, "%.2f".
  const std::string& amount() const { return amount_; }
  void setAmount(std::string amount) { amount_ = std::move(amount); }
  const kit::Json& bookingArray() const { return bookingArray_; }
  void setBookingArray(kit::Json lines) { bookingArray_ = std::move(lines); }
  const std::string& bookGoodsDataNum() const { return bookGoodsDataNum_; }
  void setBookGoodsDataNum(std::string number) { bookGoodsDataNum_ = std::move(number); }
  const std::string& bookGoodsDataPrice() const { return bookGoodsDataPrice_; }
  void setBookGoodsDataPrice(std::string price) { bookGoodsDataPrice_ = std::move(price); }
  const kit::Json& goodsArray() const { return goodsArray_; }
  void setGoodsArray(kit::Json lines) { goodsArray_ = std::move(lines); }
  const std::string& goodsDataNum() const { return goodsDataNum_; }
  void setGoodsDataNum(std::string number) { goodsDataNum_ = std::move(number); }
  const std::string& goodsDataPrice() const { return goodsDataPrice_; }
  void setGoodsDataPrice(std::string price) { goodsDataPrice_ = std::move(price); }

  // The freight of the last quote with a courier, "%.2f"; nothing before one.
  const std::optional<std::string>& shippingMoney() const { return shippingMoney_; }

  // --- The screen.
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }
  void setUpConfigure();
  void backAction() override;
  // The first order's back: the quoted lines leave the cart, then the screen.
  void clearShopCart();
  // Fills the blocks and figures from the inputs.
  void loadData();
  // Quotes the order again with the lines and courier it has.
  void reloadData();

  void select(const kit::Json& address) override;
  void selectedShipping(const kit::Json& shipping) override;
  void deleteBooking() override;

  // --- Paying.
  void showPayViewAction();
  void loadInformation();
  void payPasswordAction();
  void closePayView();
  void submitOrder();
  void updateAction();

  // --- Views.
  const std::shared_ptr<kit::ScrollView>& scrollView();
  const std::shared_ptr<kit::View>& containerView();
  const std::shared_ptr<OrderAddressView>& orderAddressView();
  const std::shared_ptr<OrderGoodsView>& orderGoodsView();
  const std::shared_ptr<BookingGoodsView>& bookingGoodsView();
  const std::shared_ptr<kit::View>& shippingView();
  const std::shared_ptr<kit::Label>& shippingTitleLabel();
  const std::shared_ptr<kit::ImageView>& shippingMoreImageView();
  const std::shared_ptr<kit::Label>& shippingNameLabel();
  const std::shared_ptr<kit::View>& remarkView();
  const std::shared_ptr<kit::TextField>& remarkTextField();
  const std::shared_ptr<kit::View>& totalView();
  const std::shared_ptr<kit::Label>& goodsAmountTitleLabel();
  const std::shared_ptr<kit::Label>& goodsAmountLabel();
  const std::shared_ptr<kit::Label>& freightTitleLabel();
  const std::shared_ptr<kit::Label>& freightLabel();
  const std::shared_ptr<kit::View>& bottomView();
  const std::shared_ptr<kit::Label>& payTitleLabel();
  // The amount due.
  const std::shared_ptr<kit::Label>& payAmountLabel();
  const std::shared_ptr<kit::Button>& submitButton();
  const std::shared_ptr<PayPasswordView>& payPasswordView();

 private:
  void layoutPageSubviews();
  void attachTaps();
  void fillStrip(GoodsStripView& strip, const kit::Json& lines, const std::string& pieces, bool hideWhenEmpty);
  void showFigures();
  void chooseShipping();
  void openAddressList();
  void openGoodsList();
  void openBookingList();
  // Quotes again, with `shipping` as the courier when given; it becomes the courier only
  // with a quote that came back.
  void requote(const std::optional<kit::Json>& shipping);
  void applyQuote(const kit::Json& quote);
  void paid(PayOrderApi& api);

  std::string cartIds_;
  bool isFreeShipping_ = false;
  bool isFirstOrder_ = false;
  std::string shippingId_;
  std::optional<std::string> addressId_;
  std::string amount_ = "0.00";
  kit::Json bookingArray_ = kit::Json::array();
  std::string bookGoodsDataNum_;
  std::string bookGoodsDataPrice_;
  kit::Json goodsArray_ = kit::Json::array();
  std::string goodsDataNum_;
  std::string goodsDataPrice_;
  std::optional<std::string> shippingMoney_;
  bool tapsAttached_ = false;

  InFlightGuard clearGuard_;
  InFlightGuard refreshGuard_;
  InFlightGuard payGuard_;

  std::shared_ptr<kit::ScrollView> scrollView_;
  std::shared_ptr<kit::View> containerView_;
  std::shared_ptr<OrderAddressView> orderAddressView_;
  std::shared_ptr<OrderGoodsView> orderGoodsView_;
  std::shared_ptr<BookingGoodsView> bookingGoodsView_;
  std::shared_ptr<kit::View> shippingView_;
  std::shared_ptr<kit::Label> shippingTitleLabel_;
  std::shared_ptr<kit::ImageView> shippingMoreImageView_;
  std::shared_ptr<kit::Label> shippingNameLabel_;
  std::shared_ptr<kit::View> remarkView_;
  std::shared_ptr<kit::TextField> remarkTextField_;
  std::shared_ptr<kit::View> totalView_;
  std::shared_ptr<kit::Label> goodsAmountTitleLabel_;
  std::shared_ptr<kit::Label> goodsAmountLabel_;
  std::shared_ptr<kit::Label> freightTitleLabel_;
  std::shared_ptr<kit::Label> freightLabel_;
  std::shared_ptr<kit::View> bottomView_;
  std::shared_ptr<kit::Label> payTitleLabel_;
  std::shared_ptr<kit::Label> payAmountLabel_;
  std::shared_ptr<kit::Button> submitButton_;
  std::shared_ptr<PayPasswordView> payPasswordView_;
};

}  // namespace lz
