/*
 * Shows one order as a scrolling page made from two records, the order itself and its detail JSON,
 * which have to be set before the view loads. On load the views are joined into a tree, tied
 * together by constraints, then filled with text, with one band per goods line hung between the
 * information block and the totals block. Accessors create the views on first use, so the building
 * steps can name them in whatever order they need. A derived page supplies the contact button's
 * title and action and may add a bottom bar.
 */
#include "orders/OrderDetailPage.h"

#include "app/records/SessionStore.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/ConstraintMaker.h"
#include "orders/OrderTotalLine.h"
#include "screen/Lazy.h"
#include "screen/Links.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"

namespace lz {

namespace {

constexpr std::size_t kDetailLineCount = 7;
constexpr double kDetailInset = 15;
constexpr double kDetailTextGap = 10;
constexpr double kDetailTextSize = 14;
constexpr double kDetailSmallSize = 12;
constexpr double kDetailContactHeight = 44;
constexpr double kDetailTotalTop = 20;
constexpr double kDetailDateBottom = 5;
// Buttons count from "取消" at 0, so "确定", the first of the other titles, is 1.
constexpr long kDetailCallIndex = 1;

std::shared_ptr<kit::ImageView> orderDetailIcon(const char* name) {
  return std::make_shared<kit::ImageView>(kit::Image::named(name));
}

std::shared_ptr<kit::Label> orderDetailLabel(double size, kit::Color color = kit::Color::blackColor()) {
  auto label = std::make_shared<kit::Label>();
  label->setFont(kit::Font::systemFontOfSize(size));
  label->setTextColor(color);
  return label;
}

// Up to two lines, broken at any character (the address and the remark).
std::shared_ptr<kit::Label> orderDetailTwoLineLabel() {
  auto label = orderDetailLabel(kDetailSmallSize, OrderDetailPage::kGreyTextColor);
  label->setNumberOfLines(2);
  label->setLineBreakMode(kit::LineBreakMode::CharWrap);
  return label;
}

std::shared_ptr<kit::View> orderDetailBlock() {
  auto block = std::make_shared<kit::View>();
  block->setBackgroundColor(kit::Color::whiteColor());
  return block;
}

}  // namespace

OrderDetailPage::OrderDetailPage(std::string contactTitle) : contactTitle_(std::move(contactTitle)) {}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::ScrollView>& OrderDetailPage::scrollView() {
  return lazy(scrollView_, [] {
    auto scroll = std::make_shared<kit::ScrollView>();
    // Clear, so that the page colour set on the root view shows in the gaps between the white
    // blocks.
    scroll->setBackgroundColor(kit::Color::clearColor());
    scroll->setAlwaysBounceVertical(true);
    return scroll;
  });
}

const std::shared_ptr<kit::View>& OrderDetailPage::containerView() {
  return lazy(containerView_, [] { return std::make_shared<kit::View>(); });
}

const std::shared_ptr<kit::View>& OrderDetailPage::userView() {
  return lazy(userView_, [] { return orderDetailBlock(); });
}

const std::shared_ptr<kit::ImageView>& OrderDetailPage::orderNoImageView() {
  return lazy(orderNoImageView_, [] { return orderDetailIcon("orderDetail_orderNo"); });
}

const std::shared_ptr<kit::Label>& OrderDetailPage::orderNoLabel() {
  return lazy(orderNoLabel_, [] { return orderDetailLabel(kDetailTextSize); });
}

const std::shared_ptr<kit::ImageView>& OrderDetailPage::nameImageView() {
  return lazy(nameImageView_, [] { return orderDetailIcon("orderDetail_name"); });
}

const std::shared_ptr<kit::Label>& OrderDetailPage::nameLabel() {
  return lazy(nameLabel_, [] { return orderDetailLabel(kDetailTextSize); });
}

const std::shared_ptr<kit::ImageView>& OrderDetailPage::orderStatusImageView() {
  return lazy(orderStatusImageView_, [] { return orderDetailIcon("orderDetail_status"); });
}

const std::shared_ptr<kit::Label>& OrderDetailPage::orderStatusLabel() {
  return lazy(orderStatusLabel_, [] { return orderDetailLabel(kDetailTextSize); });
}

const std::shared_ptr<kit::ImageView>& OrderDetailPage::addressImageView() {
  return lazy(addressImageView_, [] { return orderDetailIcon("orderDetail_address"); });
}

const std::shared_ptr<kit::Label>& OrderDetailPage::consigneeLabel() {
  return lazy(consigneeLabel_, [] { return orderDetailLabel(kDetailTextSize); });
}

const std::shared_ptr<kit::Label>& OrderDetailPage::phoneLabel() {
  return lazy(phoneLabel_, [] {
    auto label = orderDetailLabel(kDetailTextSize);
    label->setTextAlignment(kit::TextAlignment::Right);
    return label;
  });
}

const std::shared_ptr<kit::Label>& OrderDetailPage::addressLabel() {
  return lazy(addressLabel_, [this] {
    auto label = orderDetailTwoLineLabel();
    // Unlike the other detail texts, the address is read when its label is created, so the detail
    // record must be in place before the first call of this accessor; loadGoodsView does not set
    // it again.
    label->setText("收货地址：" + detailText("order_address"));
    return label;
  });
}

const std::shared_ptr<kit::ImageView>& OrderDetailPage::shippingImageView() {
  return lazy(shippingImageView_, [] { return orderDetailIcon("orderDetail_shipping"); });
}

const std::shared_ptr<kit::Label>& OrderDetailPage::shippingLabel() {
  return lazy(shippingLabel_, [] { return orderDetailLabel(kDetailTextSize); });
}

const std::shared_ptr<kit::ImageView>& OrderDetailPage::remarkImageView() {
  return lazy(remarkImageView_, [] { return orderDetailIcon("orderDetail_remark"); });
}

const std::shared_ptr<kit::Label>& OrderDetailPage::remarkLabel() {
  return lazy(remarkLabel_, [] {
    auto label = orderDetailLabel(kDetailTextSize);
    label->setText("备注");
    return label;
  });
}

const std::shared_ptr<kit::Label>& OrderDetailPage::remarkContentLabel() {
  return lazy(remarkContentLabel_, [] { return orderDetailTwoLineLabel(); });
}

const std::shared_ptr<kit::Button>& OrderDetailPage::contactButton() {
  return lazy(contactButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle(contactTitle_);
    button->setTitleColor(kit::Color::blackColor());
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(kDetailTextSize));
    button->setImage(kit::Image::named("orderDetail_phone"));
    button->setTitleEdgeInsets(kit::EdgeInsets{0, 5, 0, 0});
    button->setBackgroundColor(kit::Color::whiteColor());
    button->setBorderWidth(1);
    button->setBorderColor(kContactBorderColor);
    button->setCornerRadius(10);
    // contactAction is virtual, so a tap reaches the derived page's version although the base
    // member is named here.
    button->addTarget(this, &OrderDetailPage::contactAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::View>& OrderDetailPage::lineView(std::size_t number) {
  // The first call creates all seven lines. The vector does not grow after that, so the references
  // returned stay valid as long as the page does.
  while (lines_.size() < kDetailLineCount) {
    auto line = std::make_shared<kit::View>();
    line->setBackgroundColor(kLineColor);
    lines_.push_back(line);
  }
  // Numbers run from 1, so 1 gives index 0 and 7 gives index 6. A number outside the range, such
  // as 0 or 9, gets the last line instead of an index past the vector.
  const std::size_t index = number >= 1 && number <= kDetailLineCount ? number - 1 : kDetailLineCount - 1;
  return lines_[index];
}

const std::shared_ptr<kit::View>& OrderDetailPage::totalView() {
  return lazy(totalView_, [] { return orderDetailBlock(); });
}

const std::shared_ptr<kit::Label>& OrderDetailPage::totalLabel() {
  return lazy(totalLabel_, [] {
    auto label = orderDetailLabel(kDetailSmallSize);
    label->setTextAlignment(kit::TextAlignment::Right);
    return label;
  });
}

const std::shared_ptr<kit::Label>& OrderDetailPage::dateLabel() {
  return lazy(dateLabel_, [] {
    auto label = orderDetailLabel(kDetailSmallSize, kGreyTextColor);
    label->setTextAlignment(kit::TextAlignment::Right);
    return label;
  });
}

// --- Building ---------------------------------------------------------------------------

void OrderDetailPage::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The order matters: the views join the tree before constraints tie them to one another, and the
  // goods rows come last, because they hang from the information block and the totals block is
  // then placed under them.
  buildViewTree();
  layouPageSubviews();
  loadGoodsView();
}

void OrderDetailPage::buildViewTree() {
  view()->addSubview(scrollView());
  // bottomBar() is asked again in layouPageSubviews, so an override has to return the same view
  // both times; a fresh one would get constraints without being in the tree.
  if (auto bar = bottomBar()) view()->addSubview(bar);
  scrollView()->addSubview(containerView());
  containerView()->addSubview(userView());
  containerView()->addSubview(totalView());
  auto block = userView();
  for (const auto& part : std::vector<std::shared_ptr<kit::View>>{
           orderNoImageView(), orderNoLabel(), nameImageView(), nameLabel(), orderStatusImageView(),
           orderStatusLabel(), addressImageView(), consigneeLabel(), phoneLabel(), addressLabel(),
           shippingImageView(), shippingLabel(), remarkImageView(), remarkLabel(), remarkContentLabel(),
           contactButton()}) {
    block->addSubview(part);
  }
  for (std::size_t number = 1; number <= kDetailLineCount; ++number) block->addSubview(lineView(number));
  totalView()->addSubview(totalLabel());
  totalView()->addSubview(dateLabel());
}

void OrderDetailPage::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Runs at each appearance, so the background and the title bar are set again when the user comes
  // back to the page, while the content stays as viewDidLoad built it.
  view()->setBackgroundColor(palette::kPage);
  setupConfigureView();
}

void OrderDetailPage::setupConfigureView() { PageStyle::showBar(*this, "订单详情", true); }

void OrderDetailPage::layouPageSubviews() {
  auto root = view();
  auto scroll = scrollView();
  auto container = containerView();
  auto bar = bottomBar();
  if (bar) bar->makeConstraints([&](kit::ConstraintMaker& make) { make.left().right().bottom().equalTo(root); });
  scroll->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(root);
    if (bar) {
      // The scroll area stops at the bar's top edge, which keeps the end of the page from lying
      // hidden behind the bar.
      make.bottom().equalTo(bar->topAnchor());
    } else {
      make.bottom().equalTo(root);
    }
  });
  // Edges tied to the scroll view make the container its scrollable content. The equal width rules
  // out sideways scrolling and leaves the height to be settled by what the container holds.
  container->makeConstraints([&](kit::ConstraintMaker& make) {
    make.edges().equalTo(scroll);
    make.width().equalTo(scroll);
  });
  userView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(container);
    make.bottom().equalTo(lineView(7)->bottomAnchor());
  });
  layoutInformationRows();
  totalLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(totalView()).offset(kDetailTotalTop);
    make.left().right().equalTo(totalView()).inset(kDetailInset);
  });
  dateLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(totalLabel()->bottomAnchor()).offset(kDetailTextGap);
    make.left().right().equalTo(totalView()).inset(kDetailInset);
  });
  // The height follows the two labels: 20 above the totals text, 10 between them and 5 below, so
  // 35 plus the two text heights. The sides and the top wait for loadGoodsView, which knows the
  // last goods row.
  totalView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.bottom().equalTo(dateLabel()->bottomAnchor()).offset(kDetailDateBottom);
  });
}

void OrderDetailPage::layoutInformationRows() {
  auto block = userView();
  // Rows of an icon and a text centred on it; each row's line 15 below its lowest text, the
  // next icon 15 below that line.
  struct Row {
    std::shared_ptr<kit::ImageView> icon;
    std::shared_ptr<kit::Label> text;
    std::shared_ptr<kit::Label> under;  // a second text 10 below the first (address, remark)
  };
  const std::vector<Row> rows = {
      {orderNoImageView(), orderNoLabel(), nullptr},    {nameImageView(), nameLabel(), nullptr},
      {orderStatusImageView(), orderStatusLabel(), nullptr}, {addressImageView(), consigneeLabel(), addressLabel()},
      {shippingImageView(), shippingLabel(), nullptr},  {remarkImageView(), remarkLabel(), remarkContentLabel()},
  };
  std::shared_ptr<kit::View> above;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const Row& row = rows[index];
    row.icon->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().equalTo(block).offset(kDetailInset);
      if (above) {
        make.top().equalTo(above->bottomAnchor()).offset(kDetailInset);
      } else {
        make.top().equalTo(block).offset(kDetailInset);
      }
      if (row.icon == addressImageView()) make.size().equalTo(kit::Size{15, 15});
    });
    row.text->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().equalTo(row.icon->rightAnchor()).offset(kDetailTextGap);
      make.centerY().equalTo(row.icon);
    });
    if (row.under) {
      row.under->makeConstraints([&](kit::ConstraintMaker& make) {
        make.top().equalTo(row.text->bottomAnchor()).offset(kDetailTextGap);
        make.left().equalTo(row.text);
        make.right().equalTo(block).offset(-kDetailInset);
      });
    }
    auto line = lineView(index + 1);
    const std::shared_ptr<kit::View> lowest = row.under ? row.under : row.text;
    line->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().right().equalTo(block);
      make.top().equalTo(lowest->bottomAnchor()).offset(kDetailInset);
      make.height().equalTo(1);
    });
    above = line;
  }
  // The phone shares the consignee's row, at its right end, so it has no entry of its own in the
  // table.
  phoneLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.centerY().equalTo(consigneeLabel());
    make.right().equalTo(block).offset(-kDetailInset);
  });
  contactButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(lineView(6)->bottomAnchor()).offset(kDetailTextGap);
    make.left().right().equalTo(block).inset(kDetailInset);
    make.height().equalTo(kDetailContactHeight);
  });
  lineView(7)->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(block);
    make.top().equalTo(contactButton()->bottomAnchor()).offset(kDetailTextGap);
    make.height().equalTo(1);
  });
}

// Expects a single run: goodsRows_ is replaced, but rows that an earlier run added to the
// container are not taken out.
void OrderDetailPage::loadGoodsView() {
  orderNoLabel()->setText("订单号：" + detailText("order_sn"));
  nameLabel()->setText("下单人：" + detailText("user_name"));
  orderStatusLabel()->setText("订单类型：" + detailText("status_text"));
  consigneeLabel()->setText("收货人：" + detailText("consignee_name"));
  phoneLabel()->setText(detailText("consignee_mobile"));
  shippingLabel()->setText("物流：" + detailText("express"));
  remarkContentLabel()->setText(detailText("remark"));

  auto container = containerView();
  goodsRows_ = OrderGoodsInfoView::stack(container, orderModel_.items, userView(), kDetailInset,
                                         OrderGoodsInfoView::detailLook());
  totalLabel()->setText(OrderTotalLine::text(orderModel_));
  dateLabel()->setText(orderModel_.createdAt);

  // With no goods lines the totals block stands where the first band would.
  const bool noGoods = goodsRows_.empty();
  // The test also keeps back() from being called on an empty vector, which is undefined. After a
  // goods row the totals block follows with no gap.
  const std::shared_ptr<kit::View> lastRow = noGoods ? userView() : goodsRows_.back();
  totalView()->updateConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(container);
    make.top().equalTo(lastRow->bottomAnchor()).offset(noGoods ? kDetailInset : 0);
  });
  // Closes the chain from the container's top down to its bottom, so the scrollable length grows
  // with the number of goods lines.
  container->updateConstraints([&](kit::ConstraintMaker& make) { make.bottom().equalTo(totalView()->bottomAnchor()); });
}

// --- Contacts ---------------------------------------------------------------------------

std::string OrderDetailPage::detailText(const char* key) const {
  return kit::value::description(kit::field(orderDetailDict_, key));
}

void OrderDetailPage::jumpQQ() {
  // The number is read from the session at the moment of the call, so a change there takes effect
  // without rebuilding the page.
  Links::openQQChat(SessionStore::text(SessionStore::shared().serviceQQ()));
}

void OrderDetailPage::offerCall(const std::string& number) {
  // The answer brings back a button index and not the number, so the number is kept here until
  // then; a second offer replaces it.
  callNumber_ = number;
  // The page is handed over as a weak reference, so an open alert does not keep it alive.
  std::make_shared<kit::AlertView>(std::nullopt, number, kit::weakFrom(this), "取消", std::vector<std::string>{"确定"})
      ->show();
}

void OrderDetailPage::alertViewClickedButtonAtIndex(kit::AlertView&, long buttonIndex) {
  // Index 0 is "取消"; it and a negative index end here without a call.
  if (buttonIndex < kDetailCallIndex) return;
  kit::Application::sharedApplication().openURL(Links::telephone(callNumber_));
}

}  // namespace lz
