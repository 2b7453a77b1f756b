/*
 * Runs a paged goods list with editable quantities and a checkout made of chained requests.
 * Quantities live in the rows of list_; the buttons and the field change them there, and a reload
 * draws them again. saleAction sends one add per wanted goods and counts them in addsWaiting_, the
 * last answer starts readCart, and that passes the cart ids to submitOrder. The hold in checkout_
 * spans the whole chain, so every path that ends it has to call endCheckout, or the next tap on
 * the button would be ignored.
 */
#include "goods/FirstGoodsViewController.h"

#include "api/GoodsRequests.h"
#include "goods/FirstGoodsTableViewCell.h"
#include "goods/QuoteHandOver.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/RefreshFooter.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

#include <limits>

namespace lz {

void FirstGoodsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  // These getters build the views and fill the members that the constraints below use directly, so
  // they have to come first.
  root->addSubview(stepView());
  root->addSubview(goodsTableView());
  root->addSubview(saleButton());
  stepView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    // No height is set for the step picture, so its image decides that, and the table starts
    // wherever it ends.
    make.top().equalTo(root).offset(5);
  });
  saleButton_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(root);
    make.height().equalTo(44);
  });
  goodsTableView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(stepView_->bottomAnchor());
    make.bottom().equalTo(saleButton_->topAnchor());
  });
}

void FirstGoodsViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupBackButton();
  setTitle("终端销售");
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::ImageView>& FirstGoodsViewController::stepView() {
  return lazy(stepView_, [] { return std::make_shared<kit::ImageView>(kit::Image::named("zc_lc3")); });
}

const std::shared_ptr<kit::TableView>& FirstGoodsViewController::goodsTableView() {
  return lazy(goodsTableView_, [this] {
    auto table = std::make_shared<kit::TableView>();
    table->setBackgroundColor(kit::Color::rgb(248, 248, 248));
    table->setRowHeight(60);
    table->registerClass<FirstGoodsTableViewCell>(kCellIdentifier);
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    // The loader has to be in place before the refreshing below asks for a page. It may hold a
    // bare this because list_ is a member of this controller.
    list_.setLoader([this](const Page& page) { loadDataWithPage(page); });
    auto header = kit::RefreshHeader::attach(table);
    list_.attach(header, kit::RefreshFooter::attach(table));
    header->beginRefreshing();  // the first page loads once the list is on screen
    return table;
  });
}

const std::shared_ptr<kit::Button>& FirstGoodsViewController::saleButton() {
  return lazy(saleButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("提交");
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(15));
    button->setBackgroundColor(kit::Color::rgb(5, 153, 230));
    button->addTarget(this, &FirstGoodsViewController::saleAction, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

// --- The list ---------------------------------------------------------------------------

void FirstGoodsViewController::loadDataWithPage(const Page& page) {
  list_.road(*this, page, std::make_shared<GetProductListApi>("", "", "", kit::format("%ld", page.number), "0"))
      .onReply([page](FirstGoodsViewController& self, GetProductListApi& api) {
        // A refused later page is asked for again by the next pull-up.
        if (!api.done() && !page.first) return;
        // A reply without an array counts as an empty page. Only later pages return early above,
        // so a refused first page also comes through here. The table is reloaded only when apply
        // returns true.
        if (self.list_.apply(page, api.firstArray().value_or(std::vector<FirstGoodsModel>()))) {
          self.goodsTableView()->reloadData();
        }
      })
      .start();
}

long FirstGoodsViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  return static_cast<long>(list_.rows().size());
}

std::shared_ptr<kit::TableViewCell> FirstGoodsViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell<FirstGoodsTableViewCell>(kCellIdentifier);
  if (!cell) cell = std::make_shared<FirstGoodsTableViewCell>(kit::TableViewCellStyle::Default, kCellIdentifier);
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= list_.rows().size()) return cell;
  cell->quantityTextField()->setDelegate(kit::weakFrom(this));
  // The tag tells textFieldDidEndEditing which row was typed in: row 0 is 10 and row 4 is 14.
  cell->quantityTextField()->setTag(kQuantityTagBase + indexPath.row);
  // The button actions live in cells of a table this controller owns, so they hold it weakly. A
  // shared pointer would keep the screen alive through its own buttons.
  std::weak_ptr<FirstGoodsViewController> weak = kit::weakFrom(this);
  for (const bool plus : {true, false}) {
    auto button = plus ? cell->addButton() : cell->minButton();
    // Without this a reused cell would keep the action of its earlier row, and one tap would
    // change the quantity of two goods.
    button->removeAllTargets();
    button->addAction(
        [weak, row, plus] {
          if (auto self = weak.lock()) self->editQuantity(row, plus);
        },
        kit::ControlEvent::TouchUpInside);
  }
  cell->configureForCell(list_.rows()[row]);
  return cell;
}

// --- Quantities -------------------------------------------------------------------------

void FirstGoodsViewController::editQuantity(std::size_t index, bool plus) {
  // The row was captured when the cell was filled, and the list may have become shorter since.
  if (index >= list_.rows().size()) return;
  // A reference into the list, so the change lands in the row that the reload and the checkout
  // read.
  long long& num = list_.rows()[index].num;
  if (plus) {
    // Plus stops at the largest value, since overflow of a signed number is undefined. Minus does
    // nothing at 0, so 1 goes to 0 and stays there.
    if (num < std::numeric_limits<long long>::max()) ++num;
  } else if (num != 0 && num > std::numeric_limits<long long>::min()) {
    --num;
  }
  goodsTableView()->reloadData();
}

void FirstGoodsViewController::textFieldDidEndEditing(kit::TextField& textField) {
  const long index = textField.tag() - kQuantityTagBase;
  if (index < 0 || index >= static_cast<long>(list_.rows().size())) return;
  list_.rows()[static_cast<std::size_t>(index)].num = kit::value::integerValue(kit::Json(textField.text()));
  // The reload writes the stored number back, so the field shows the quantity that counts and not
  // the text as it was typed.
  goodsTableView()->reloadData();
}

// --- Checkout ---------------------------------------------------------------------------

void FirstGoodsViewController::saleAction() {
  // A quantity still being typed counts.
  view()->endEditing(true);
  // An empty hold means a checkout is still running, and the tap is dropped. Editing was ended
  // first so that the typed quantity is in its row before the loop below reads it.
  auto hold = checkoutGuard_.take();
  if (!hold) return;
  // Kept in a member because the checkout outlasts this function: the answers arrive later, and
  // endCheckout releases it.
  checkout_ = std::move(hold);
  addsWaiting_ = 0;
  for (const FirstGoodsModel& goods : list_.rows()) {
    if (goods.num <= 0) continue;
    // Copied, because the callbacks run later, when the rows may have been replaced by a newly
    // loaded page.
    const std::string name = goods.goodsName;
    // One notice serves both a refusal and a failure. It names the goods and does not stop the
    // checkout, which goes on with whatever the cart holds.
    auto tellFailed = [name](FirstGoodsViewController&) { NoticeAlert::show(name + "加入购物车失败"); };
    const bool sent = road(*this, std::make_shared<FirstAddToCartApi>(goods.goodsId, kit::format("%lld", goods.num)))
                          .progress(name + "正在加入购物车")
                          .onRefused([tellFailed](FirstGoodsViewController& self, FirstAddToCartApi&) { tellFailed(self); })
                          .onFailure(tellFailed)
                          .afterAnswer([](FirstGoodsViewController& self) { self.addAnswered(); })
                          .start();
    // Only requests that really started are counted, since only those bring an answer. Quantities
    // 2, 0 and 5 send two adds; the count falls from 2 to 1 to 0, and the cart is read once.
    if (sent) ++addsWaiting_;
  }
  // With nothing to wait for, no answer would carry the checkout on, so the cart is read at once.
  // Lines already in it can still be ordered.
  if (addsWaiting_ == 0) readCart();
}

void FirstGoodsViewController::addAnswered() {
  // Tested before it is lowered, because the count is unsigned and would wrap from 0 to a huge
  // number.
  if (addsWaiting_ > 0 && --addsWaiting_ == 0) readCart();
}

void FirstGoodsViewController::readCart() {
  const bool sent = road(*this, std::make_shared<GetCartListApi>())
                        .progress("加载中...")
                        .onDone([](FirstGoodsViewController& self, GetCartListApi& api) {
                          // A reply without a cart array is treated as an empty cart.
                          self.dataArray_ = api.shopArray().value_or(std::vector<ShopCartModel>());
                          if (self.dataArray_.empty()) {
                            NoticeAlert::show("请选择产品");
                            // The chain stops here without an order request, so the hold is
                            // released here.
                            self.endCheckout();
                            return;
                          }
                          std::string ids;
                          for (const ShopCartModel& line : self.dataArray_) {
                            if (!ids.empty()) ids += ",";
                            ids += line.shopCartId;
                          }
                          self.submitOrder(ids);
                        })
                        .failureMessage("网络出错了！")
                        .onMiss([](FirstGoodsViewController& self) { self.endCheckout(); })
                        .start();
  // A request that did not start brings no callback, so the hold is released here.
  if (!sent) endCheckout();
}

void FirstGoodsViewController::submitOrder(const std::string& cartIds) {
  // The ids are captured by value, because the caller's string is gone by the time the answer
  // comes. Once the request has started, afterAnswer ends the checkout whether or not the order
  // was accepted.
  const bool sent = road(*this, std::make_shared<CreateOrderApi>(cartIds, ""))
                        .progress("提交中...")
                        .onDone([cartIds](FirstGoodsViewController& self, CreateOrderApi& api) {
                          QuoteHandOver::handOver(self, api, cartIds, true);
                        })
                        .afterAnswer([](FirstGoodsViewController& self) { self.endCheckout(); })
                        .start();
  // Covers the one case afterAnswer cannot, a request that never started.
  if (!sent) endCheckout();
}

}  // namespace lz
