/*
 * Runs the cart: loads the lines, lets the user select them and change quantities, then deletes
 * them or sends them to checkout. dataArray_ is the truth about lines, quantities and selection;
 * the marks and the total are brought in line with it after each change. Two bars share the bottom
 * of the screen, one for paying and one for editing, and editing_ tells which select-all mark
 * follows the single taps. Quantity changes and deletions go to the server first and reach the
 * list only when the request is done. Checkout asks for a quote and gives it to QuoteHandOver.
 */
#include "goods/ShopCartViewController.h"

#include "api/GoodsRequests.h"
#include "goods/QuoteHandOver.h"
#include "goods/ShopCartCollectionViewCell.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/EmptyListPlaceholder.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Target.h"
#include "screen/AppShell.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/Money.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

#include <algorithm>
#include <limits>

namespace lz {

namespace {

// Used both for the height of the bars and for the space left below the list; the two must agree
// or the last line would slip under a bar.
constexpr double kCartBarHeight = 44;
constexpr double kCartTotalGap = 5;
// The total with nothing selected. Its wording must match the prefix that checkAmount() writes.
constexpr const char* kCartNothing = "合计：￥0.00";

// Shared by the two bars, which differ only in title colour and in the picture of the selected
// state.
std::shared_ptr<kit::Button> selectAllMark(kit::Color titleColor, const char* selectedImage) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(" 全 选");
  button->setTitleColor(titleColor);
  button->titleLabel()->setFont(kit::Font::systemFontOfSize(12));
  button->setImage(kit::Image::named("shopCart_selectNormalAll"));
  button->setImage(kit::Image::named(selectedImage), kit::ControlState::Selected);
  return button;
}

// Gives the quantity after one tap: 3 becomes 4 with plus and 2 with minus. Minus leaves 1 as it
// is, so removing a line is left to the edit mode. The checks at both ends of the number range
// avoid signed overflow, which is undefined in C++.
long long cartStep(long long quantity, bool plus) {
  if (plus) return quantity == std::numeric_limits<long long>::max() ? quantity : quantity + 1;
  if (quantity == 1 || quantity == std::numeric_limits<long long>::min()) return quantity;
  return quantity - 1;
}

}  // namespace

// --- The screen -------------------------------------------------------------------------

void ShopCartViewController::viewDidLoad() {
  // The accessors must run before layoutPageSubviews(), which uses the members directly. Asking
  // for the two bars also creates the buttons and labels inside them.
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(shopCartCollectionView());
  root->addSubview(payView());
  root->addSubview(editView());
  layoutPageSubviews();
  attachEmptyPlaceholder();
}

void ShopCartViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setTitle("购物车");
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
  // As a home page the cart gets no back button; only a cart opened from another screen does.
  if (!isHome_) setupBackButton();
  // Reloaded at every appearance, so changes made on other screens show up. This also drops the
  // current selection, see loadData().
  loadData();
}

void ShopCartViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  PageStyle::holdSwipeBackOff(*this);
}

// Puts a new item in place of the old one. The same spot thus switches between entering and
// leaving the edit mode, and the title must be passed with its matching action.
void ShopCartViewController::setRightButton(const char* title, void (ShopCartViewController::*action)()) {
  auto item = std::make_shared<kit::BarButtonItem>(title, kit::BarButtonItemStyle::Plain, this, action);
  item->setTintColor(kit::Color::whiteColor());
  navigationItem()->setRightBarButtonItem(item);
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::CollectionView>& ShopCartViewController::shopCartCollectionView() {
  return lazy(shopCartCollectionView_, [this] {
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->setItemSize(kit::Size{kit::Screen::mainScreen().bounds().width(), 120});
    layout->setMinimumLineSpacing(12);
    layout->setMinimumInteritemSpacing(0);
    auto grid = std::make_shared<kit::CollectionView>(kit::Rect(), layout);
    grid->setBackgroundColor(kit::Color::clearColor());
    grid->registerClass<ShopCartCollectionViewCell>(kCellIdentifier);
    // Weak references, because this controller owns the grid and a strong one back would keep both
    // alive.
    grid->setDataSource(kit::weakFrom(this));
    grid->setDelegate(kit::weakFrom(this));
    return grid;
  });
}

const std::shared_ptr<kit::View>& ShopCartViewController::payView() {
  return lazy(payView_, [this] {
    auto bar = std::make_shared<kit::View>();
    bar->setBackgroundColor(kit::Color::rgb(17, 17, 17));
    bar->addSubview(selectAllButton());
    bar->addSubview(totalPriceLabel());
    bar->addSubview(payButton());
    return bar;
  });
}

const std::shared_ptr<kit::Button>& ShopCartViewController::selectAllButton() {
  return lazy(selectAllButton_, [this] {
    auto button = selectAllMark(kit::Color::whiteColor(), "shopCart_selectAll");
    button->addTarget(this, &ShopCartViewController::selectAll, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::Label>& ShopCartViewController::totalPriceLabel() {
  return lazy(totalPriceLabel_, [] {
    auto label = std::make_shared<kit::Label>();
    // Only a first text; the first load that is done replaces it with kCartNothing.
    label->setText("0.00");
    label->setTextColor(kit::Color::whiteColor());
    label->setFont(kit::Font::systemFontOfSize(14));
    label->setTextAlignment(kit::TextAlignment::Right);
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
  });
}

const std::shared_ptr<kit::Button>& ShopCartViewController::payButton() {
  return lazy(payButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("去 结 算");
    button->setTitleColor(kit::Color::whiteColor());
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(14));
    button->setBackgroundColor(kit::Color::rgb(232, 59, 52));
    button->addTarget(this, &ShopCartViewController::checkInventory, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::View>& ShopCartViewController::editView() {
  return lazy(editView_, [this] {
    auto bar = std::make_shared<kit::View>();
    bar->setBackgroundColor(kit::Color::whiteColor());
    // Lies in the same place as the pay bar, so exactly one of them should be visible. It starts
    // hidden, and editShopCart() and complete() swap the two.
    bar->setHidden(true);
    bar->addSubview(editSelectAllButton());
    bar->addSubview(deleteButton());
    return bar;
  });
}

const std::shared_ptr<kit::Button>& ShopCartViewController::editSelectAllButton() {
  return lazy(editSelectAllButton_, [this] {
    // Has its own handler, since selecting all for deletion does not touch the total.
    auto button = selectAllMark(palette::kDarkGrey, "shopCart_SelectAll");
    button->addTarget(this, &ShopCartViewController::editSelectAll, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

const std::shared_ptr<kit::Button>& ShopCartViewController::deleteButton() {
  return lazy(deleteButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setTitle("删除");
    button->setTitleColor(kit::Color::whiteColor());
    button->titleLabel()->setFont(kit::Font::systemFontOfSize(14));
    button->setBackgroundColor(palette::kTab);
    button->setCornerRadius(5);
    button->addTarget(this, &ShopCartViewController::deleteShopCart, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

void ShopCartViewController::layoutPageSubviews() {
  auto root = view();
  shopCartCollectionView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().right().equalTo(root);
    make.bottom().equalTo(root).offset(-kCartBarHeight);
  });
  // Both bars get identical constraints, so swapping them moves nothing else on the screen.
  for (const auto& bar : {payView_, editView_}) {
    bar->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().right().bottom().equalTo(root);
      make.height().equalTo(kCartBarHeight);
    });
  }
  for (const auto& mark : {selectAllButton_, editSelectAllButton_}) {
    mark->makeConstraints([&](kit::ConstraintMaker& make) {
      // Each mark is placed within its own bar, which is why its superview is asked for rather
      // than one fixed view.
      make.left().equalTo(mark->superview()).offset(5);
      make.centerY().equalTo(mark->superview());
      make.width().equalTo(90);
      make.height().equalTo(30);
    });
  }
  payButton_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().top().bottom().equalTo(payView_);
    make.width().equalTo(116);
  });
  // A long total keeps to the room right of the select-all mark, in a smaller font.
  totalPriceLabel_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(selectAllButton_->rightAnchor()).offset(kCartTotalGap);
    make.right().equalTo(payButton_->leftAnchor()).offset(-10);
    make.centerY().equalTo(payView_);
  });
  deleteButton_->makeConstraints([&](kit::ConstraintMaker& make) {
    // Measured from the root view, which gives the same edge as the edit bar because the bar spans
    // the full width.
    make.right().equalTo(root).offset(-10);
    make.centerY().equalTo(editSelectAllButton_);
    make.width().equalTo(83);
    make.height().equalTo(30);
  });
}

void ShopCartViewController::attachEmptyPlaceholder() {
  auto empty = kit::EmptyListPlaceholder::attach(shopCartCollectionView_);
  empty->setBackgroundColor(kit::Color::whiteColor());
  empty->setImage(kit::Image::named("shopCart_Icon"));
  empty->setTitle("购物车还是空的");
  empty->titleLabel()->setFont(kit::Font::systemFontOfSize(14));
  empty->setButtonTitle("去首页逛逛");
  empty->button()->setTitleColor(kit::Color::whiteColor());
  empty->button()->titleLabel()->setFont(kit::Font::systemFontOfSize(14));
  empty->button()->setBackgroundImage(kit::Image::named("goShopping_button"));
  // Captures nothing, so the placeholder holds no reference to this controller.
  empty->setButtonAction([] { AppShell::showMainTabs(); });
  empty->setVerticalOffset(-64);
}

// --- Loading ----------------------------------------------------------------------------

void ShopCartViewController::loadData() {
  // Fetches the lines and starts again with nothing selected. Because loads can overlap, for
  // example one from appearing and one after a deletion, loads_.latest() ties each answer to the
  // newest load, so that an older one does not overwrite it.
  road(*this, std::make_shared<GetCartListApi>())
      .progress("加载中...")
      .onlyWhile(loads_.latest())
      .onDone([](ShopCartViewController& self, GetCartListApi& api) {
        // A reply without a list is shown as an empty cart.
        self.dataArray_ = api.shopArray().value_or(std::vector<ShopCartModel>());
        if (!self.dataArray_.empty()) self.setRightButton("编辑", &ShopCartViewController::editShopCart);
        // The remembered marks belong to the old rows. They are dropped before reloadData(), which
        // makes the cells register theirs again. The select-all mark and the total go back to
        // nothing selected along with them.
        self.buttonArray_.clear();
        self.selectAllButton()->setSelected(false);
        self.totalPriceLabel()->setText(kCartNothing);
        self.shopCartCollectionView()->reloadData();
      })
      .failureMessage("网络出错了！")
      .start();
}

// --- Cells ------------------------------------------------------------------------------

long ShopCartViewController::collectionViewNumberOfItemsInSection(kit::CollectionView&, long) {
  return static_cast<long>(dataArray_.size());
}

// Besides filling the cell, this wires its three buttons. Whatever depends on the line must be set
// again here, since the cell may have served another row.
std::shared_ptr<kit::CollectionViewCell> ShopCartViewController::collectionViewCellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCell<ShopCartCollectionViewCell>(kCellIdentifier, indexPath);
  if (!cell) cell = std::make_shared<ShopCartCollectionViewCell>();
  const auto row = static_cast<std::size_t>(indexPath.item());
  // A row beyond the current lines gets an unfilled cell instead of reading past the end.
  if (row >= dataArray_.size()) return cell;
  const ShopCartModel& line = dataArray_[row];
  auto mark = cell->selectButton();
  // The tag ties the mark to its row; selectGoods() and selectAllGoods() both compute the row or
  // the mark from it.
  mark->setTag(kSelectMarkTagBase + indexPath.item());
  // A reused cell brings the same button again, so it is stored only once.
  if (std::find(buttonArray_.begin(), buttonArray_.end(), mark) == buttonArray_.end()) buttonArray_.push_back(mark);
  // Without this a reused mark would collect handlers, and two of them would toggle the line
  // twice, leaving it unchanged.
  mark->removeAllTargets();
  mark->addTarget(this, &ShopCartViewController::selectGoods, kit::ControlEvent::TouchUpInside);
  std::weak_ptr<ShopCartViewController> weak = kit::weakFrom(this);
  for (const bool plus : {true, false}) {
    auto button = plus ? cell->addButton() : cell->minButton();
    button->removeAllTargets();
    button->addAction(
        [weak, cartId = line.shopCartId, plus] {
          if (auto self = weak.lock()) self->editQuantity(cartId, plus);
        },
        kit::ControlEvent::TouchUpInside);
  }
  cell->configure(line);
  return cell;
}

// --- Selection and total ----------------------------------------------------------------

void ShopCartViewController::selectGoods(kit::Button& mark) {
  // Toggles one line. The model changes first; the mark, the select-all mark of the visible bar
  // and the total are then derived from it. The range check guards against a tag left over from a
  // longer list.
  const long index = mark.tag() - kSelectMarkTagBase;
  if (index < 0 || index >= static_cast<long>(dataArray_.size())) return;
  ShopCartModel& line = dataArray_[static_cast<std::size_t>(index)];
  line.isSelect = !line.isSelect;
  mark.setSelected(line.isSelect);
  (editing_ ? editSelectAllButton() : selectAllButton())->setSelected(checkSelectAll());
  checkAmount();
}

void ShopCartViewController::selectAll(kit::Button& mark) {
  // The button's own state is flipped first and then serves as the wanted state for every line.
  mark.setSelected(!mark.isSelected());
  selectAllGoods(mark.isSelected());
  checkAmount();
}

// Leaves the total alone: the pay bar is hidden in this mode, and complete() resets the total when
// the mode ends.
void ShopCartViewController::editSelectAll(kit::Button& mark) {
  mark.setSelected(!mark.isSelected());
  selectAllGoods(mark.isSelected());
}

void ShopCartViewController::selectAllGoods(bool selected) {
  for (std::size_t i = 0; i < dataArray_.size(); ++i) {
    // The model is what counts for lines out of sight: their cells take the selection from it when
    // they are next configured.
    dataArray_[i].isSelect = selected;
    auto shown = shopCartCollectionView()->viewWithTag(kSelectMarkTagBase + static_cast<long>(i));
    // The cast skips a tag that finds no view or a view that is not a button.
    if (auto mark = std::dynamic_pointer_cast<kit::Button>(shown)) mark->setSelected(selected);
  }
  // Covers the marks the tag search did not reach, such as those of cells that are out of the grid
  // at the moment.
  for (const auto& mark : buttonArray_) mark->setSelected(selected);
}

bool ShopCartViewController::checkSelectAll() const {
  // True for an empty list as well, but selectGoods() asks only after it has found a line.
  return std::all_of(dataArray_.begin(), dataArray_.end(), [](const ShopCartModel& line) { return line.isSelect; });
}

// Adds up unit price times quantity over the selected lines from scratch, so no running total can
// drift: 3.50 × 2 and 10.00 × 1 make 17.00. It must be called after any change of selection or
// quantity that the pay bar should show.
void ShopCartViewController::checkAmount() {
  Money total;
  for (const ShopCartModel& line : dataArray_) {
    if (line.isSelect) total += Money::of(kit::field(line.goodsModel, "user_price")) * line.num;
  }
  totalPriceLabel()->setText("合计：￥" + total.text());
}

// Sums the quantities of all lines, selected or not.
long long ShopCartViewController::getAllShopCartCount() const {
  long long count = 0;
  for (const ShopCartModel& line : dataArray_) {
    // On overflow the builtin has already stored a wrapped value in count, so it is replaced by
    // the nearest limit. The sign of the added quantity tells which one: only a positive number
    // can overflow upwards.
    if (__builtin_add_overflow(count, line.num, &count)) {
      count = line.num > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
    }
  }
  return count;
}

// Gives indented JSON text for an object or a list, with two spaces per level. Plain values such
// as a number or null give nothing.
std::optional<std::string> ShopCartViewController::DataTOjsonString(const kit::Json& object) {
  if (!object.is_object() && !object.is_array()) return std::nullopt;
  try {
    return object.dump(2);
  } catch (const kit::Json::exception&) {
    return std::nullopt;  // a text that is not UTF-8
  }
}

// --- Quantity ---------------------------------------------------------------------------

ShopCartModel* ShopCartViewController::lineWithId(const std::string& shopCartId) {
  // The pointer leads into dataArray_ and is valid only until that vector is replaced, so it must
  // not be kept across a request.
  auto found = std::find_if(dataArray_.begin(), dataArray_.end(),
                            [&](const ShopCartModel& line) { return line.shopCartId == shopCartId; });
  return found == dataArray_.end() ? nullptr : &*found;
}

void ShopCartViewController::editQuantity(const std::string& shopCartId, bool plus) {
  const ShopCartModel* line = lineWithId(shopCartId);
  // One change per line at a time. A second tap before the answer would start from the old
  // quantity and send the same number again; other lines can still be changed meanwhile.
  if (!line || quantityChanging_.count(shopCartId)) return;
  const long long quantity = cartStep(line->num, plus);
  quantityChanging_.insert(shopCartId);
  // Sends the new quantity itself, not the step. The list keeps the old number until the request
  // is done, so a failed change needs no undoing.
  road(*this, std::make_shared<UpdateShopCartApi>(shopCartId, kit::format("%lld", quantity)))
      .onDone([shopCartId, quantity](ShopCartViewController& self, UpdateShopCartApi&) {
        // Looked up again because the list may have been reloaded while the request was running; a
        // line that is gone is left out quietly.
        ShopCartModel* changed = self.lineWithId(shopCartId);
        if (!changed) return;
        changed->num = quantity;
        self.shopCartCollectionView()->reloadData();
        self.checkAmount();
      })
      .failureMessage("网络出错了！")
      .afterAnswer([shopCartId](ShopCartViewController& self) { self.quantityChanging_.erase(shopCartId); })
      .start();
}

// --- Edit mode and deleting -------------------------------------------------------------

void ShopCartViewController::clearSelection() {
  // Clears the lines and the marks on screen together. The select-all marks and the total are left
  // to the callers.
  for (ShopCartModel& line : dataArray_) line.isSelect = false;
  for (const auto& mark : buttonArray_) mark->setSelected(false);
}

// Enters the edit mode with nothing selected, so lines picked for paying are not deleted by
// mistake.
void ShopCartViewController::editShopCart() {
  editing_ = true;
  payView()->setHidden(true);
  editView()->setHidden(false);
  editSelectAllButton()->setSelected(false);
  clearSelection();
  setRightButton("完成", &ShopCartViewController::complete);
}

void ShopCartViewController::complete() {
  editing_ = false;
  // Must come before buttonArray_ is emptied, because it finds the marks to switch off through
  // that list. The reload further down fills the list again.
  clearSelection();
  buttonArray_.clear();
  selectAllButton()->setSelected(false);
  totalPriceLabel()->setText(kCartNothing);
  shopCartCollectionView()->reloadData();
  payView()->setHidden(false);
  editView()->setHidden(true);
  setRightButton("编辑", &ShopCartViewController::editShopCart);
}

// Joins the ids of the lines that pass the test with commas, in list order: lines "12" and "15"
// give "12,15". No passing line gives an empty string, which both callers treat as nothing
// selected.
template <class Pass>
std::string ShopCartViewController::cartIdsOf(Pass pass) const {
  std::string ids;
  for (const ShopCartModel& line : dataArray_) {
    if (!pass(line)) continue;
    if (!ids.empty()) ids += ",";
    ids += line.shopCartId;
  }
  return ids;
}

void ShopCartViewController::deleteShopCart() {
  // The select-all mark counts on its own: when it is on, every line is deleted whatever its own
  // flag says.
  const bool all = editSelectAllButton()->isSelected();
  const std::string ids = cartIdsOf([all](const ShopCartModel& line) { return all || line.isSelect; });
  if (ids.empty()) {
    MessageShowView::showMessage("请选择商品后删除");
    return;
  }
  road(*this, std::make_shared<DeleteShopCartApi>(ids))
      .progress("删除中...")
      .guardedBy(deleteGuard_)
      .onDone([](ShopCartViewController& self, DeleteShopCartApi&) {
        // Leaves the edit mode first, then fetches the remaining lines, so the new list arrives
        // with the pay bar showing and the selection cleared.
        self.complete();
        self.loadData();
      })
      .failureMessage("网络出错了！")
      .start();
}

// --- Checkout ---------------------------------------------------------------------------

void ShopCartViewController::checkInventory() {
  // Checks only that something is selected; no stock is looked at here, and the ids go straight on
  // to submitOrder().
  const std::string ids = cartIdsOf([](const ShopCartModel& line) { return line.isSelect; });
  if (ids.empty()) {
    MessageShowView::showMessage("请选择商品后结算");
    return;
  }
  submitOrder(ids);
}

// Requests the quote for the given ids. They are captured by value because the confirmation needs
// them when the reply arrives, after the caller's string is gone.
void ShopCartViewController::submitOrder(const std::string& cartIds) {
  road(*this, std::make_shared<CreateOrderApi>(cartIds, ""))
      .progress("提交中...")
      .guardedBy(quoteGuard_)
      .onDone([cartIds](ShopCartViewController& self, CreateOrderApi& api) {
        // The last argument marks this as an ordinary cart order, not a first order.
        QuoteHandOver::handOver(self, api, cartIds, false);
      })
      .start();
}

}  // namespace lz
