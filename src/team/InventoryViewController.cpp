#include "team/InventoryViewController.h"

#include "api/TeamRequests.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"
#include "team/StockCardLayout.h"
#include "team/SubordinateStockViewController.h"
#include "team/TeamStyle.h"

namespace lz {

namespace {

constexpr double kInventoryCardHeight = 110;
constexpr double kInventoryRowHeight = 44;
constexpr double kInventoryGap = 20;

}  // namespace

void InventoryViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(myInventoryView());
  for (const auto& part : std::initializer_list<std::shared_ptr<kit::View>>{
           mineIconImageView(), mineLabel(), lineView(), qrCodeIconImageView(), qrCodeLabel(), qrCodeCountLabel(),
           line1View(), saleIconImageView(), saleLabel(), saleCountLabel(), line2View(), lastIconImageView(),
           lastLabel(), lastCountLabel()}) {
    myInventoryView()->addSubview(part);
  }
  root->addSubview(commendView());
  commendView()->addSubview(commendImageView());
  commendView()->addSubview(commendTitleLabel());
  commendView()->addSubview(commendMoreImageView());
  root->addSubview(distributionView());
  distributionView()->addSubview(distributionImageView());
  distributionView()->addSubview(distributionTitleLabel());
  distributionView()->addSubview(distributionMoreImageView());
  layoutPageSubviews();
  loadData();
  auto commendTap = std::make_shared<kit::TapGestureRecognizer>();
  commendTap->addTarget(this, &InventoryViewController::commendAction);
  commendView()->addGestureRecognizer(commendTap);
  auto distributionTap = std::make_shared<kit::TapGestureRecognizer>();
  distributionTap->addTarget(this, &InventoryViewController::distributionAction);
  distributionView()->addGestureRecognizer(distributionTap);
}

void InventoryViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(PageStyle::kPageColor);
  setupBackButton();
  setTitle("查看库存");
}

// The counters show "0" until the reply; a refusal or a failure leaves them as they are.
void InventoryViewController::loadData() {
  road(*this, std::make_shared<GetStockApi>())
      .progress("加载中...")
      .onDone([](InventoryViewController& self, GetStockApi& api) {
        const kit::Json& result = api.result();
        self.qrCodeCountLabel()->setText(TeamStyle::countText(kit::field(result, "codeStock")));
        self.saleCountLabel()->setText(TeamStyle::countText(kit::field(result, "retailStock")));
        self.lastCountLabel()->setText(TeamStyle::countText(kit::field(result, "lastStock")));
      })
      .start();
}

void InventoryViewController::commendAction() { openStockList(true); }

void InventoryViewController::distributionAction() { openStockList(false); }

void InventoryViewController::openStockList(bool isParent) {
  auto navigation = navigationController();
  if (!navigation) return;
  auto list = std::make_shared<SubordinateStockViewController>();
  list->setIsParent(isParent);
  navigation->pushViewController(list, true);
}

// --- Layout -----------------------------------------------------------------------------

void InventoryViewController::layoutPageSubviews() {
  auto root = view();
  auto card = myInventoryView();
  card->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(root);
    make.height().equalTo(kInventoryCardHeight);
  });
  mineIconImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(card).offset(20);
    make.centerY().equalTo(card);
  });
  mineLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(mineIconImageView()->rightAnchor()).offset(5);
    make.centerY().equalTo(card);
  });
  lineView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().equalTo(1);
    make.top().bottom().equalTo(card);
    make.left().equalTo(mineLabel()->rightAnchor()).offset(40);
  });
  StockCardLayout::place(card, lineView(),
                         {StockCardLayout::Row{qrCodeIconImageView(), qrCodeLabel(), qrCodeCountLabel()},
                          StockCardLayout::Row{saleIconImageView(), saleLabel(), saleCountLabel()},
                          StockCardLayout::Row{lastIconImageView(), lastLabel(), lastCountLabel()}},
                         {line1View(), line2View()});
  commendView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.height().equalTo(kInventoryRowHeight);
    make.top().equalTo(card->bottomAnchor()).offset(kInventoryGap);
  });
  distributionView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.height().equalTo(kInventoryRowHeight);
    make.top().equalTo(commendView()->bottomAnchor()).offset(kInventoryGap);
  });
  placeRow(commendView(), commendImageView(), commendTitleLabel(), commendMoreImageView());
  placeRow(distributionView(), distributionImageView(), distributionTitleLabel(), distributionMoreImageView());
}

void InventoryViewController::placeRow(const std::shared_ptr<kit::View>& row,
                                       const std::shared_ptr<kit::ImageView>& icon,
                                       const std::shared_ptr<kit::Label>& title,
                                       const std::shared_ptr<kit::ImageView>& more) {
  icon->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(row).offset(20);
    make.centerY().equalTo(row);
  });
  title->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(row).offset(60);
    make.centerY().equalTo(row);
  });
  more->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(row).offset(-20);
    make.centerY().equalTo(row);
  });
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::View>& InventoryViewController::myInventoryView() {
  return lazy(myInventoryView_, [] { return TeamStyle::whiteView(); });
}
const std::shared_ptr<kit::ImageView>& InventoryViewController::mineIconImageView() {
  return lazy(mineIconImageView_, [] { return PageStyle::icon("icon4"); });
}
const std::shared_ptr<kit::Label>& InventoryViewController::mineLabel() {
  return lazy(mineLabel_, [] { return TeamStyle::label("我的库存"); });
}
const std::shared_ptr<kit::View>& InventoryViewController::lineView() {
  return lazy(lineView_, [] { return TeamStyle::line(); });
}
const std::shared_ptr<kit::ImageView>& InventoryViewController::qrCodeIconImageView() {
  return lazy(qrCodeIconImageView_, [] { return PageStyle::icon("orderListIcon"); });
}
const std::shared_ptr<kit::Label>& InventoryViewController::qrCodeLabel() {
  return lazy(qrCodeLabel_, [] { return TeamStyle::label(StockCardLayout::kTitles[0]); });
}
const std::shared_ptr<kit::Label>& InventoryViewController::qrCodeCountLabel() {
  return lazy(qrCodeCountLabel_, [] { return TeamStyle::countLabel(); });
}
const std::shared_ptr<kit::View>& InventoryViewController::line1View() {
  return lazy(line1View_, [] { return TeamStyle::line(); });
}
const std::shared_ptr<kit::ImageView>& InventoryViewController::saleIconImageView() {
  return lazy(saleIconImageView_, [] { return PageStyle::icon("orderListIcon"); });
}
const std::shared_ptr<kit::Label>& InventoryViewController::saleLabel() {
  return lazy(saleLabel_, [] { return TeamStyle::label(StockCardLayout::kTitles[1]); });
}
const std::shared_ptr<kit::Label>& InventoryViewController::saleCountLabel() {
  return lazy(saleCountLabel_, [] { return TeamStyle::countLabel(); });
}
const std::shared_ptr<kit::View>& InventoryViewController::line2View() {
  return lazy(line2View_, [] { return TeamStyle::line(); });
}
const std::shared_ptr<kit::ImageView>& InventoryViewController::lastIconImageView() {
  return lazy(lastIconImageView_, [] { return PageStyle::icon("orderListIcon"); });
}
const std::shared_ptr<kit::Label>& InventoryViewController::lastLabel() {
  return lazy(lastLabel_, [] { return TeamStyle::label(StockCardLayout::kTitles[2]); });
}
const std::shared_ptr<kit::Label>& InventoryViewController::lastCountLabel() {
  return lazy(lastCountLabel_, [] { return TeamStyle::countLabel(); });
}
const std::shared_ptr<kit::View>& InventoryViewController::commendView() {
  return lazy(commendView_, [] {
    auto made = TeamStyle::whiteView();
    made->setUserInteractionEnabled(true);
    return made;
  });
}
const std::shared_ptr<kit::ImageView>& InventoryViewController::commendImageView() {
  return lazy(commendImageView_, [] { return PageStyle::icon("tuijianxiaji_icon"); });
}
const std::shared_ptr<kit::Label>& InventoryViewController::commendTitleLabel() {
  return lazy(commendTitleLabel_, [] { return TeamStyle::label("我的直属下级"); });
}
const std::shared_ptr<kit::ImageView>& InventoryViewController::commendMoreImageView() {
  return lazy(commendMoreImageView_, [] { return PageStyle::icon("more"); });
}
const std::shared_ptr<kit::View>& InventoryViewController::distributionView() {
  return lazy(distributionView_, [] {
    auto made = TeamStyle::whiteView();
    made->setUserInteractionEnabled(true);
    return made;
  });
}
const std::shared_ptr<kit::ImageView>& InventoryViewController::distributionImageView() {
  return lazy(distributionImageView_, [] { return PageStyle::icon("fenxiaoxiaji_icon"); });
}
const std::shared_ptr<kit::Label>& InventoryViewController::distributionTitleLabel() {
  return lazy(distributionTitleLabel_, [] { return TeamStyle::label("其他进货下级"); });
}
const std::shared_ptr<kit::ImageView>& InventoryViewController::distributionMoreImageView() {
  return lazy(distributionMoreImageView_, [] { return PageStyle::icon("more"); });
}

}  // namespace lz
