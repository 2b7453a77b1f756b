/*
 * Shows a quoted order, lets the user change its address and courier, and pays for it. The quoted
 * lines and sums sit in fields that loadData() turns into strips and labels; a chosen courier or a
 * changed booking list asks for a new quote through requote(), whose reply replaces those fields
 * in applyQuote() and runs loadData() again. Paying goes in steps: the submit button checks the
 * address, the account is fetched anew, the password sheet slides up, and its confirm button sends
 * the order, whose reply ends in paid(). The cart ids, courier id and address id are the state
 * that quoting and paying share.
 */
#include "goods/comfirmOrderViewController.h"

#include "account/records/InformationModel.h"
#include "api/AccountRequests.h"
#include "api/GoodsRequests.h"
#include "app/ObjectHelper.h"
#include "app/records/SessionStore.h"
#include "delivery/AddressViewController.h"
#include "goods/BookingShopListViewController.h"
#include "goods/OrderShopListViewController.h"
#include "goods/QuoteHandOver.h"
#include "goods/SelectShippingViewController.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/Target.h"
#include "orders/OrderCounters.h"
#include "payment/SelectPaymentViewController.h"
#include "payment/UpdatePayPasswordViewController.h"
#include "screen/AppShell.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/Money.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

namespace lz {

namespace {

const kit::Color kConfirmRed = kit::Color::rgb(232, 59, 52);
const kit::Color kConfirmGrey = palette::kDarkGrey;
constexpr double kConfirmGap = 10;

std::shared_ptr<kit::View> whitePanel() {
  auto panel = std::make_shared<kit::View>();
  panel->setBackgroundColor(kit::Color::whiteColor());
  return panel;
}

std::shared_ptr<kit::Label> confirmLabel(const char* text, kit::Color color) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::systemFontOfSize(14));
  label->setTextColor(color);
  return label;
}

// A missing value, null or anything else that is not an array counts as no lines, so callers need
// no type check of their own.
bool hasLines(const kit::Json& lines) { return lines.is_array() && !lines.empty(); }

}  // namespace

// --- The screen -------------------------------------------------------------------------

void comfirmOrderViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(scrollView());
  root->addSubview(bottomView());
  root->addSubview(payPasswordView());  // last: over everything when it slides up
  // Views must be in one tree before constraints can tie them together, and loadData() updates
  // strip heights that this call creates, so the order is add, lay out, fill.
  layoutPageSubviews();
  loadData();
  auto sheet = payPasswordView();
  sheet->cancelButton()->addTarget(this, &comfirmOrderViewController::closePayView, kit::ControlEvent::TouchUpInside);
  sheet->confirmButton()->addTarget(this, &comfirmOrderViewController::submitOrder, kit::ControlEvent::TouchUpInside);
  // With an action set, the keyboard goes when the sixth digit is typed; "确认支付" sends.
  sheet->codePasswordView()->setPasswordCompeleteBlock([](const std::string&) {});
}

void comfirmOrderViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(kit::Color::rgb(243, 244, 246));
  setUpConfigure();
}

void comfirmOrderViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // Leaving a first order by the swipe would keep its quoted lines in the cart, and the next
  // "提交" of the first-order screen would add the same goods to them again.
  if (isFirstOrder_) PageStyle::holdSwipeBackOff(*this);
}

void comfirmOrderViewController::setUpConfigure() {
  setTitle("确认订单");
  // A first order must take its lines out of the cart before the screen closes, so its back button
  // runs clearShopCart(); for other orders it simply pops.
  auto back = isFirstOrder_ ? &comfirmOrderViewController::clearShopCart : &comfirmOrderViewController::backAction;
  navigationItem()->setLeftBarButtonItem(
      std::make_shared<kit::BarButtonItem>(kit::Image::named("back"), kit::BarButtonItemStyle::Plain, this, back));
}

void comfirmOrderViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The screen closes only once the server has confirmed the deletion. When the request fails the
// user stays here with a message and can tap back again, so the quoted lines are not left behind
// unnoticed. The guard keeps a second tap from sending another deletion while one is running.
void comfirmOrderViewController::clearShopCart() {
  road(*this, std::make_shared<DeleteShopCartApi>(cartIds_))
      .progress("清空订单...")
      .guardedBy(clearGuard_)
      .onDone([](comfirmOrderViewController& self, DeleteShopCartApi&) { self.backAction(); })
      .failureMessage("网络出错了！")
      .start();
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::ScrollView>& comfirmOrderViewController::scrollView() {
  // Asking for the scroll view builds the container and its six blocks as well, since each builder
  // calls the getters of its children.
  return lazy(scrollView_, [this] {
    auto scroll = std::make_shared<kit::ScrollView>();
    scroll->setBackgroundColor(kit::Color::clearColor());
    scroll->addSubview(containerView());
    return scroll;
  });
}

const std::shared_ptr<kit::View>& comfirmOrderViewController::containerView() {
  return lazy(containerView_, [this] {
    auto container = std::make_shared<kit::View>();
    container->setBackgroundColor(kit::Color::rgb(248, 248, 248));
    container->addSubview(orderAddressView());
    container->addSubview(orderGoodsView());
    container->addSubview(bookingGoodsView());
    container->addSubview(shippingView());
    container->addSubview(remarkView());
    container->addSubview(totalView());
    return container;
  });
}

const std::shared_ptr<OrderAddressView>& comfirmOrderViewController::orderAddressView() {
  return lazy(orderAddressView_, [] { return OrderAddressView::create(); });
}

const std::shared_ptr<OrderGoodsView>& comfirmOrderViewController::orderGoodsView() {
  return lazy(orderGoodsView_, [] { return OrderGoodsView::create(); });
}

const std::shared_ptr<BookingGoodsView>& comfirmOrderViewController::bookingGoodsView() {
  return lazy(bookingGoodsView_, [] { return BookingGoodsView::create(); });
}

const std::shared_ptr<kit::View>& comfirmOrderViewController::shippingView() {
  return lazy(shippingView_, [this] {
    auto row = whitePanel();
    row->addSubview(shippingTitleLabel());
    row->addSubview(shippingMoreImageView());
    row->addSubview(shippingNameLabel());
    return row;
  });
}

const std::shared_ptr<kit::Label>& comfirmOrderViewController::shippingTitleLabel() {
  // isFreeShipping_ is read once, when the label is first built, so it has to be set before the
  // view loads; a later change would not alter this text, although chooseShipping() would follow
  // it.
  return lazy(shippingTitleLabel_,
              [this] { return confirmLabel(isFreeShipping_ ? "包邮" : "选择物流", kit::Color::blackColor()); });
}

const std::shared_ptr<kit::ImageView>& comfirmOrderViewController::shippingMoreImageView() {
  return lazy(shippingMoreImageView_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("more")); });
}

const std::shared_ptr<kit::Label>& comfirmOrderViewController::shippingNameLabel() {
  return lazy(shippingNameLabel_, [] { return confirmLabel("", kConfirmGrey); });
}

const std::shared_ptr<kit::View>& comfirmOrderViewController::remarkView() {
  return lazy(remarkView_, [this] {
    auto row = whitePanel();
    row->addSubview(remarkTextField());
    return row;
  });
}

const std::shared_ptr<kit::TextField>& comfirmOrderViewController::remarkTextField() {
  return lazy(remarkTextField_, [] {
    auto field = std::make_shared<kit::TextField>();
    field->setFont(kit::Font::systemFontOfSize(12));
    field->setBorderWidth(1);
    field->setBorderColor(palette::kGrey);
    field->setCornerRadius(3);
    // An empty view 10 wide, always shown on the left, keeps the text off the border.
    field->setLeftView(std::make_shared<kit::View>(kit::Rect(0, 0, 10, 30)));
    field->setLeftViewMode(kit::TextFieldViewMode::Always);
    field->setPlaceholder("留言（选填、45字以内）");
    return field;
  });
}

const std::shared_ptr<kit::View>& comfirmOrderViewController::totalView() {
  return lazy(totalView_, [this] {
    auto panel = whitePanel();
    panel->addSubview(goodsAmountTitleLabel());
    panel->addSubview(goodsAmountLabel());
    panel->addSubview(freightTitleLabel());
    panel->addSubview(freightLabel());
    return panel;
  });
}

const std::shared_ptr<kit::Label>& comfirmOrderViewController::goodsAmountTitleLabel() {
  return lazy(goodsAmountTitleLabel_, [] { return confirmLabel("商品金额", kConfirmGrey); });
}

const std::shared_ptr<kit::Label>& comfirmOrderViewController::goodsAmountLabel() {
  return lazy(goodsAmountLabel_, [] { return confirmLabel("", kConfirmRed); });
}

const std::shared_ptr<kit::Label>& comfirmOrderViewController::freightTitleLabel() {
  return lazy(freightTitleLabel_, [] { return confirmLabel("运费", kConfirmGrey); });
}

const std::shared_ptr<kit::Label>& comfirmOrderViewController::freightLabel() {
  return lazy(freightLabel_, [] { return confirmLabel("", kConfirmRed); });
}

const std::shared_ptr<kit::View>& comfirmOrderViewController::bottomView() {
  return lazy(bottomView_, [this] {
    auto bar = std::make_shared<kit::View>();
    bar->setBackgroundColor(kit::Color::blackColor());
    bar->addSubview(payTitleLabel());
    bar->addSubview(payAmountLabel());
    bar->addSubview(submitButton());
    return bar;
  });
}

const std::shared_ptr<kit::Label>& comfirmOrderViewController::payTitleLabel() {
  return lazy(payTitleLabel_, [] { return confirmLabel("实付款：", kit::Color::whiteColor()); });
}

const std::shared_ptr<kit::Label>& comfirmOrderViewController::payAmountLabel() {
  return lazy(payAmountLabel_, [] {
    auto label = confirmLabel("", kit::Color::whiteColor());
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
  });
}

const std::shared_ptr<kit::Button>& comfirmOrderViewController::submitButton() {
  return lazy(submitButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("提交订单");
    button->setTitleColor(kit::Color::whiteColor());
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(14));
    button->setBackgroundColor(kConfirmRed);
    // This button does not send the order. It starts the way to the password sheet, and
    // submitOrder() hangs on the sheet's confirm button.
    button->addTarget(this, &comfirmOrderViewController::showPayViewAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<PayPasswordView>& comfirmOrderViewController::payPasswordView() {
  return lazy(payPasswordView_, [this] {
    auto sheet = PayPasswordView::create();
    // The forgotten-password button is wired here, as the sheet is built; cancel and confirm are
    // wired in viewDidLoad().
    sheet->forgotButton()->addTarget(this, &comfirmOrderViewController::updateAction, kit::ControlEvent::TouchUpInside);
    return sheet;
  });
}

// Makes every constraint once. Many closures use the fields directly instead of the getters, which
// holds because viewDidLoad() has already built the whole tree through scrollView() and
// bottomView(). A new part has to be added to its parent's builder before it is used here that
// way.
void comfirmOrderViewController::layoutPageSubviews() {
  auto root = view();
  auto container = containerView();
  bottomView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(root);
    make.height().equalTo(40);
  });
  scrollView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().right().equalTo(root);
    make.bottom().equalTo(bottomView_->topAnchor());
  });
  // Tying the edges to the scroll view makes the container its content, and the equal width leaves
  // only vertical scrolling. The content height comes from the last block's bottom: with address
  // height A and both strips open at height S, it is 10 + A + 5 gaps of 10 + 2S + 50 + 50 + 80 = A
  // + 2S + 240.
  container->makeConstraints([&](kit::ConstraintMaker& make) {
    make.edges().equalTo(scrollView_);
    make.width().equalTo(scrollView_);
    make.bottom().equalTo(totalView()->bottomAnchor());
  });
  const auto& addressPicture = orderAddressView()->image();
  // The address row is as high as its picture; without a picture it gets height 0.
  const double addressHeight = addressPicture ? addressPicture->size().height : 0;
  orderAddressView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(container);
    make.top().equalTo(container).offset(kConfirmGap);
    make.height().equalTo(addressHeight);
  });
  // Each block 10 below the one before; a collapsed strip leaves its two gaps.
  std::shared_ptr<kit::View> above = orderAddressView_;
  // The order of this table is the order on screen. The last entry must stay totalView(), because
  // the container's bottom is tied to it.
  const std::pair<std::shared_ptr<kit::View>, double> blocks[] = {
      {orderGoodsView(), kStripHeight}, {bookingGoodsView(), kStripHeight}, {shippingView(), 50},
      {remarkView(), 50},               {totalView(), 80},
  };
  for (const auto& blockAndHeight : blocks) {
    const auto& block = blockAndHeight.first;
    const double height = blockAndHeight.second;
    block->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().right().equalTo(container);
      make.top().equalTo(above->bottomAnchor()).offset(kConfirmGap);
      make.height().equalTo(height);
    });
    // Moved on only after the block has its constraints, since the closure above reads it by
    // reference as the upper neighbour.
    above = block;
  }
  shippingTitleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(shippingView_).offset(20);
    make.centerY().equalTo(shippingView_);
  });
  shippingMoreImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(shippingView_).offset(-15);
    make.centerY().equalTo(shippingView_);
  });
  shippingNameLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(shippingMoreImageView_->leftAnchor()).offset(-10);
    make.centerY().equalTo(shippingView_);
  });
  remarkTextField()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(remarkView_).inset(20);
    make.centerY().equalTo(remarkView_);
    make.height().equalTo(30);
  });
  goodsAmountTitleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().equalTo(totalView_).offset(20);
  });
  goodsAmountLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(totalView_).offset(-20);
    make.centerY().equalTo(goodsAmountTitleLabel_);
  });
  freightTitleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(totalView_).offset(20);
    make.top().equalTo(goodsAmountTitleLabel_->bottomAnchor()).offset(10);
  });
  freightLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(totalView_).offset(-20);
    make.centerY().equalTo(freightTitleLabel_);
  });
  payTitleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(bottomView_).offset(10);
    make.centerY().equalTo(bottomView_);
  });
  // A long amount keeps clear of the submit button, in a smaller font.
  payAmountLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(payTitleLabel_->rightAnchor()).offset(10);
    // submitButton_ gets its own constraints further down, but the button itself already exists,
    // as building the bottom bar created it.
    make.right().equalTo(submitButton_->leftAnchor()).offset(-10);
    make.centerY().equalTo(bottomView_);
  });
  submitButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().top().bottom().equalTo(bottomView_);
    make.width().equalTo(80);
  });
}

// --- Filling ----------------------------------------------------------------------------

void comfirmOrderViewController::loadData() {
  // Runs at load and again after each new quote, so every step here must bear repeating. The
  // ordinary strip is never hidden, only collapsed when empty; the booked strip is both hidden and
  // collapsed.
  fillStrip(*orderGoodsView(), goodsArray_, goodsDataNum_, false);
  fillStrip(*bookingGoodsView(), bookingArray_, bookGoodsDataNum_, true);
  attachTaps();
  showFigures();
}

// Shows lines and their piece count, or folds the strip away. With no lines the old cells and
// count are left in place, which does not show because the height becomes 0. When a later quote
// brings lines again, the same call fills the strip and restores kStripHeight. It changes an
// existing height constraint, so layoutPageSubviews() must have run before.
void comfirmOrderViewController::fillStrip(GoodsStripView& strip, const kit::Json& lines, const std::string& pieces,
                                           bool hideWhenEmpty) {
  const bool shown = hasLines(lines);
  if (shown) {
    strip.configureForView(lines);
    strip.countLabel()->setText("共" + pieces + "件");
  }
  strip.setHidden(hideWhenEmpty && !shown);
  strip.updateConstraints([&](kit::ConstraintMaker& make) { make.height().equalTo(shown ? kStripHeight : 0); });
}

void comfirmOrderViewController::attachTaps() {
  // loadData() comes through here after each quote. Without the flag every quote would add another
  // recognizer to each block, and one tap would then open the same list several times.
  if (tapsAttached_) return;
  tapsAttached_ = true;
  const std::pair<std::shared_ptr<kit::View>, void (comfirmOrderViewController::*)()> taps[] = {
      {orderGoodsView(), &comfirmOrderViewController::openGoodsList},
      {bookingGoodsView(), &comfirmOrderViewController::openBookingList},
      {shippingView(), &comfirmOrderViewController::chooseShipping},
      {orderAddressView(), &comfirmOrderViewController::openAddressList},
  };
  for (const auto& [block, action] : taps) {
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(this, action);
    block->addGestureRecognizer(tap);
  }
}

// Goods amount and freight are shown separately, their sum in the bottom bar: an amount_ of 100
// with a freight of 12 gives 112 to pay. As long as shippingMoney_ is unset, freight shows as zero
// and the bar takes amount_ as it stands, without parsing it.
void comfirmOrderViewController::showFigures() {
  const Money goods = Money::parse(amount_);
  goodsAmountLabel()->setText("￥" + goods.text());
  if (shippingMoney_) {
    freightLabel()->setText("+￥" + *shippingMoney_);
    payAmountLabel()->setText((goods + Money::parse(*shippingMoney_)).text());
  } else {
    freightLabel()->setText("+￥0.00");
    payAmountLabel()->setText(amount_);
  }
}

// --- Address, courier and the goods lists ------------------------------------------------

void comfirmOrderViewController::openAddressList() {
  auto list = std::make_shared<AddressViewController>();
  // The delegate is handed over weakly, so the list does not keep this screen alive; the choice
  // comes back through select().
  list->setDelegate(kit::weakFrom(this));
  list->setIsSelected(true);
  if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}

// Keeps the id as text for the check in showPayViewAction() and for the payment request. No new
// quote is asked for, so amount and freight stay as they were.
void comfirmOrderViewController::select(const kit::Json& address) {
  addressId_ = kit::value::description(kit::field(address, "id"));
  orderAddressView()->showAddress(address);
}

void comfirmOrderViewController::openGoodsList() {
  // A strip without lines has nothing to list, so a tap on it opens no screen.
  if (!hasLines(goodsArray_)) return;
  auto list = std::make_shared<OrderShopListViewController>();
  list->setGoodsArray(goodsArray_);
  if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}

void comfirmOrderViewController::openBookingList() {
  if (!hasLines(bookingArray_)) return;
  auto list = std::make_shared<BookingShopListViewController>();
  // Lines that cannot be mapped to models give an empty list instead of stopping the screen from
  // opening.
  list->setGoodsArray(kit::mapList<BookingOrderModel>(bookingArray_).value_or(std::vector<BookingOrderModel>()));
  list->setDelegate(kit::weakFrom(this));
  if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}

// The booking list reports back here. cartIds_ is not touched, so the new quote is asked for the
// same ids and with the courier already chosen.
void comfirmOrderViewController::deleteBooking() { reloadData(); }

// Couriers are fetched at each tap, and the picker opens only when they have arrived. An order
// with free shipping has no courier to choose, so it ends at the message.
void comfirmOrderViewController::chooseShipping() {
  if (isFreeShipping_) {
    MessageShowView::showMessage("订单包邮");
    return;
  }
  road(*this, std::make_shared<GetCourierApi>())
      .progress("加载中...")
      .onDone([](comfirmOrderViewController& self, GetCourierApi& api) {
        auto picker = std::make_shared<SelectShippingViewController>();
        // A reply that is not a list opens the picker with no couriers.
        picker->setShippingArray(api.result().is_array() ? api.result() : kit::Json::array());
        picker->setDelegate(kit::weakFrom(&self));
        if (auto navigation = self.navigationController()) navigation->pushViewController(picker, true);
      })
      .start();
}

void comfirmOrderViewController::selectedShipping(const kit::Json& shipping) { requote(shipping); }

void comfirmOrderViewController::reloadData() { requote(std::nullopt); }

// Asks for a new quote, with a newly chosen courier or, given nothing, with the present one. The
// choice is stored only when the quote arrives: if courier 5 is set and a quote for courier 3 is
// refused, shippingId_ stays 5, the name and sums on screen stay those of 5, and paying sends 5.
// The closure holds its own copies of the choice, as the reply comes after this call has returned.
void comfirmOrderViewController::requote(const std::optional<kit::Json>& shipping) {
  const std::string freightTemplate = shipping ? kit::value::description(kit::field(*shipping, "id")) : shippingId_;
  road(*this, std::make_shared<CreateOrderApi>(cartIds_, freightTemplate))
      .progress("更新信息...")
      .onDone([shipping, freightTemplate](comfirmOrderViewController& self, CreateOrderApi& api) {
        // Without a quote object the fields stay untouched, so the last good quote remains on
        // screen and payable.
        if (!api.result().is_object()) {
          RoadSupport::showRefusal(api.errorMsg());
          return;
        }
        if (shipping) {
          self.shippingId_ = freightTemplate;
          self.shippingNameLabel()->setText(kit::value::description(kit::field(*shipping, "template_name")));
        }
        self.applyQuote(api.result());
      })
      .start();
}

// Takes over a quote made of two parts, booked and ordinary goods, either of which may have no
// lines. Both line lists are replaced even by empty ones, so a strip disappears when its last line
// has gone. Price and count keep their old values for an empty part; fillStrip() does not read the
// count then.
void comfirmOrderViewController::applyQuote(const kit::Json& quote) {
  using kit::value::description;
  const kit::Json& booked = kit::field(quote, "prepay");
  const kit::Json& ordinary = kit::field(quote, "common");
  bookingArray_ = QuoteHandOver::lines(booked);
  if (hasLines(bookingArray_)) {
    bookGoodsDataPrice_ = description(kit::field(booked, "order_goods_price"));
    bookGoodsDataNum_ = description(kit::field(booked, "order_goods_number"));
  }
  // Replaced like the booked lines, so that the strips agree with the amount.
  goodsArray_ = QuoteHandOver::lines(ordinary);
  if (hasLines(goodsArray_)) {
    goodsDataPrice_ = description(kit::field(ordinary, "order_goods_price"));
    goodsDataNum_ = description(kit::field(ordinary, "order_goods_number"));
  }
  amount_ = QuoteHandOver::goodsAmount(quote).text();
  // The freight is the sum over both parts: 8 for booked and 12 for ordinary goods give 20. From
  // here on shippingMoney_ is set, so showFigures() adds it to the goods amount.
  shippingMoney_ = (Money::of(kit::field(booked, "freight_price")) + Money::of(kit::field(ordinary, "freight_price"))).text();
  // Must come last, as it draws from the fields set above.
  loadData();
}

// --- Paying -----------------------------------------------------------------------------

void comfirmOrderViewController::showPayViewAction() {
  // An address that was never chosen goes in as empty text, and ids below 1 do not count as an
  // address. The check stands before the account request, so nothing is sent without an address.
  if (kit::value::integerValue(kit::Json(addressId_.value_or(""))) < 1) {
    MessageShowView::showMessage("请选择地址");
    return;
  }
  // Copied from the bar's label rather than worked out again, so sheet and bar name the same sum.
  payPasswordView()->payMoneyLabel()->setText("￥" + payAmountLabel()->text());
  loadInformation();
}

// Fetches the account before each payment so that the sheet shows the present balance. The sheet
// opens only from the reply; when the account cannot be read, the refusal is shown and the sheet
// stays closed.
void comfirmOrderViewController::loadInformation() {
  road(*this, std::make_shared<GetInformationApi>())
      .progress("加载中...")
      .guardedBy(refreshGuard_)
      .onDone([](comfirmOrderViewController& self, GetInformationApi& api) {
        auto information = api.infomationModel();
        if (!information) {
          RoadSupport::showRefusal(api.errorMsg());
          return;
        }
        // Has to precede payPasswordAction(), which reads the balance from the session and not
        // from this reply.
        information->copyIntoSession();
        OrderCounters::copyIntoSession(kit::field(api.result(), "orderNumber"), OrderCounters::Side::Own,
                                       OrderCounters::Scope::WithoutAll);
        OrderCounters::copyIntoSession(kit::field(api.result(), "childOrderNumber"), OrderCounters::Side::Child,
                                       OrderCounters::Scope::WithoutAll);
        self.payPasswordAction();
      })
      .start();
}

void comfirmOrderViewController::payPasswordAction() {
  payPasswordView()->myMoneyLabel()->setText("当前余额：" + SessionStore::text(SessionStore::shared().money()));
  payPasswordView()->showAnimated();
}

void comfirmOrderViewController::closePayView() { payPasswordView()->hideAnimated(); }

void comfirmOrderViewController::updateAction() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<UpdatePayPasswordViewController>(), true);
  }
}

// Sends the order with the courier of the last accepted quote and the address last selected. The
// remark is optional and goes along even when empty, but an empty password stops here before any
// request. The password itself is not sent, only its MD5 text.
void comfirmOrderViewController::submitOrder() {
  const std::string remark = remarkTextField()->text();
  const std::string password = payPasswordView()->codePasswordView()->password();
  if (ObjectHelper::isNullString(password)) {
    MessageShowView::showMessage("请输入支付密码");
    return;
  }
  road(*this, std::make_shared<PayOrderApi>(cartIds_, shippingId_, addressId_.value_or(""), remark,
                                            ObjectHelper::md5StringForString(password)))
      .progress("提交中...")
      .guardedBy(payGuard_)
      .onReply([](comfirmOrderViewController& self, PayOrderApi& api) { self.paid(api); })
      .start();
}

// Sorts the reply into four ends: a paid first order, any other paid order, a short balance, and
// every other refusal. The navigation controller may be absent, so each screen change checks it
// first.
void comfirmOrderViewController::paid(PayOrderApi& api) {
  auto navigation = navigationController();
  if (api.done()) {
    // A first order goes on to the screen that AppShell supplies and skips both the success notice
    // and the return to the root.
    if (kit::value::integerValue(kit::field(api.result(), "first_order")) >= 1) {
      if (auto welcome = AppShell::makeRegisterDone(); welcome && navigation) {
        navigation->pushViewController(welcome, true);
      }
      return;
    }
    NoticeAlert::show("订单支付成功！");
    // Goes back to the root, not one step, so that the screens that led to the paid order are
    // closed too.
    if (navigation) navigation->popToRootViewControllerAnimated(true);
    return;
  }
  // The error type "cart_order" is treated as a balance too low for the order and leads on to
  // recharging. Any other type, or none, just shows the server's message.
  if (kit::value::description(kit::field(api.error(), "type")) != "cart_order") {
    RoadSupport::showRefusal(api.errorMsg());
    return;
  }
  MessageShowView::showMessage("余额不足，请充值!");
  auto recharge = std::make_shared<SelectPaymentViewController>();
  const kit::Json& money = kit::field(api.result(), "money");
  // A missing sum is passed on as no value, since turning null into text would hand the recharge
  // screen something that is not an amount.
  recharge->setMoney(money.is_null() ? std::nullopt : std::optional<std::string>(kit::value::description(money)));
  if (navigation) navigation->pushViewController(recharge, true);
}

}  // namespace lz
