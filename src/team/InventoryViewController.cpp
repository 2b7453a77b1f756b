/*
 * Shows the agent's own stock counts and leads to the stock lists of two groups of subordinates.
 * viewDidLoad() adds the card and the two rows, lays them out, asks for the counts and then makes
 * the rows tappable. The reply goes into the stock card; both taps end in openStockList() and
 * differ only in the flag handed to the next screen. The views come from accessors that keep what
 * they make, so layout, taps and replies work on the same objects.
 */
#include "team/InventoryViewController.h"
#include "screen/Palette.h"

#include "api/TeamRequests.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"
#include "team/SubordinateStockViewController.h"
#include "team/TeamStyle.h"

namespace lz {

namespace {

constexpr double kInventoryRowHeight = 44;
constexpr double kInventoryGap = 20;

}  // namespace

void InventoryViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  // Parents and children are joined before layoutPageSubviews() runs, because it ties them to each
  // other and such constraints need a shared ancestor.
  root->addSubview(stockCard().myInventoryView);
  root->addSubview(commendView());
  commendView()->addSubview(commendImageView());
  commendView()->addSubview(commendTitleLabel());
  commendView()->addSubview(commendMoreImageView());
  root->addSubview(distributionView());
  distributionView()->addSubview(distributionImageView());
  distributionView()->addSubview(distributionTitleLabel());
  distributionView()->addSubview(distributionMoreImageView());
  layoutPageSubviews();
  // Asked here and not in viewWillAppear(), so coming back from a stock list sends no second
  // request.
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
  view()->setBackgroundColor(palette::kPage);
  setupBackButton();
  setTitle("查看库存");
}

// The counters show "0" until the reply; a refusal or a failure leaves them as they are.
void InventoryViewController::loadData() {
  road(*this, std::make_shared<GetStockApi>())
      .progress("加载中...")
      .onDone([](InventoryViewController& self, GetStockApi& api) {
        // The controller comes in as an argument, so the callback captures no pointer of its own.
        self.stockCard().showCounts(api.result());
      })
      .start();
}

void InventoryViewController::commendAction() { openStockList(true); }

void InventoryViewController::distributionAction() { openStockList(false); }

// True opens the list for the commend row, false the one for the distribution row. Without a
// navigation controller there is nothing to push onto, and the tap does nothing.
void InventoryViewController::openStockList(bool isParent) {
  auto navigation = navigationController();
  if (!navigation) return;
  auto list = std::make_shared<SubordinateStockViewController>();
  // Set before the push, so the flag is in place by the time the list comes on screen.
  list->setIsParent(isParent);
  navigation->pushViewController(list, true);
}

// --- Layout -----------------------------------------------------------------------------

void InventoryViewController::layoutPageSubviews() {
  auto root = view();
  // The reference stays good for the whole layout, since stockCard() fills the optional once and
  // then returns the same card.
  const StockCard& card = stockCard();
  // The card does its own placing; this block hands it a left edge, 40 past the right of
  // mineLabel.
  card.placeIn(root, [&](kit::ConstraintMaker& make) {
    make.left().equalTo(card.mineLabel->rightAnchor()).offset(40);
  });
  commendView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.height().equalTo(kInventoryRowHeight);
    make.top().equalTo(card.myInventoryView->bottomAnchor()).offset(kInventoryGap);
  });
  distributionView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.height().equalTo(kInventoryRowHeight);
    // Stacked on the row above: with gaps of 20 and a row height of 44, this row starts 20 + 44 +
    // 20 = 84 below the card.
    make.top().equalTo(commendView()->bottomAnchor()).offset(kInventoryGap);
  });
  placeRow(commendView(), commendImageView(), commendTitleLabel(), commendMoreImageView());
  placeRow(distributionView(), distributionImageView(), distributionTitleLabel(), distributionMoreImageView());
}

// Gives both rows the same inner layout. The three parts are centred on the row's height, so just
// their horizontal places differ.
void InventoryViewController::placeRow(const std::shared_ptr<kit::View>& row,
                                       const std::shared_ptr<kit::ImageView>& icon,
                                       const std::shared_ptr<kit::Label>& title,
                                       const std::shared_ptr<kit::ImageView>& more) {
  icon->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(row).offset(20);
    make.centerY().equalTo(row);
  });
  title->makeConstraints([&](kit::ConstraintMaker& make) {
    // Measured from the row and not from the icon, so the titles of both rows line up even if the
    // icons differ in width.
    make.left().equalTo(row).offset(60);
    make.centerY().equalTo(row);
  });
  more->makeConstraints([&](kit::ConstraintMaker& make) {
    // Offsets are added to the edge, so a negative one moves inward from the right.
    make.right().equalTo(row).offset(-20);
    make.centerY().equalTo(row);
  });
}

// --- Views ------------------------------------------------------------------------------

const StockCard& InventoryViewController::stockCard() {
  if (!stockCard_) stockCard_ = StockCard::make();
  return *stockCard_;
}
const std::shared_ptr<kit::View>& InventoryViewController::commendView() {
  return lazy(commendView_, [] {
    auto made = TeamStyle::whiteView();
    // The row must accept touches, or the tap recognizer added in viewDidLoad() would not fire.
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
