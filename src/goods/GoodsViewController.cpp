/*
 * Runs a paged goods list with a brand list that drops over it. Both tables have this controller
 * as data source and delegate and are told apart by their tag. A brand pick or a price sort first
 * writes cId_, priceSort_ or inventorySort_, then restarts list_, whose loader calls
 * loadDataWithPage(); that reads the fields anew and hands the reply's rows back to list_, which
 * decides whether they still count. Views are built by their getters on first use, so
 * viewDidLoad() calls each getter before it touches the field behind it.
 */
#include "goods/GoodsViewController.h"

#include "api/GoodsRequests.h"
#include "goods/GoodsCell.h"
#include "goods/GoodsDetailViewController.h"
#include "kit/foundation/Value.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/RefreshFooter.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/Road.h"

namespace lz {

namespace {

constexpr const char* kGoodsCellIdentifier = "GoodsCell";
constexpr const char* kCateCellIdentifier = "CateCell";

// "订货价 ￥%@": red from the blank after "订货价", the price itself in 14 points.
kit::AttributedString orderPriceText(const std::string& price) {
  // The ranges count characters: "订货价" takes 0 to 2, the blank 3, "￥" 4, and the price starts at
  // 5. For the price "128" the length is 8, so red covers 5 characters from 3 and the 14-point
  // font 3 characters from 5. An empty price leaves a font range of length 0.
  kit::AttributedString text("订货价 ￥" + price);
  const std::size_t length = text.length();
  text.addColor(kit::Color::rgb(255, 66, 66), kit::TextRange{3, length - 3});
  text.addFont(kit::Font::systemFontOfSize(14), kit::TextRange{5, length - 5});
  return text;
}

}  // namespace

void GoodsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(goodsTableView());
  root->addSubview(goodsSelectedView());
  // Added after the goods table, so that the brand list and the dimmed layer lie above it when
  // they are shown.
  root->addSubview(cateTableView());
  root->addSubview(cateBlackView());
  goodsSelectedView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().right().equalTo(root);
    make.height().equalTo(44);
  });
  goodsTableView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(goodsSelectedView_->bottomAnchor());
    make.left().right().bottom().equalTo(root);
  });
  cateTableView_->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(goodsSelectedView_->bottomAnchor());
    make.left().right().equalTo(root);
    // Room for three 44-point rows (132) and part of a fourth; further brands are reached by
    // scrolling.
    make.height().equalTo(150);
  });
  cateBlackView_->makeConstraints([&](kit::ConstraintMaker& make) {
    // The layer starts below the brand list, which therefore stays undimmed, and covers the goods
    // table down to the bottom.
    make.top().equalTo(cateTableView_->bottomAnchor());
    make.left().right().bottom().equalTo(root);
  });
  loadCateData();
}

void GoodsViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(kit::Color::rgb(248, 248, 248));
  setTitle("产品列表");
  setupBackButton();
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::TableView>& GoodsViewController::goodsTableView() {
  return lazy(goodsTableView_, [this] {
    auto table = std::make_shared<kit::TableView>();
    table->setTag(kGoodsTableTag);
    table->setBackgroundColor(kit::Color::rgb(248, 248, 248));
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    table->setRowHeight(110);
    table->registerClass<GoodsCell>(kGoodsCellIdentifier);
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    // The loader has to be in place and the header and footer attached before beginRefreshing()
    // below sets the first load going.
    list_.setLoader([this](const Page& page) { loadDataWithPage(page); });
    auto header = kit::RefreshHeader::attach(table);
    list_.attach(header, kit::RefreshFooter::attach(table));
    header->beginRefreshing();  // the first page loads once the list is on screen
    return table;
  });
}

const std::shared_ptr<GoodsSelectedView>& GoodsViewController::goodsSelectedView() {
  return lazy(goodsSelectedView_, [this] {
    auto bar = GoodsSelectedView::create();
    bar->setDelegate(kit::weakFrom(this));
    return bar;
  });
}

const std::shared_ptr<kit::TableView>& GoodsViewController::cateTableView() {
  return lazy(cateTableView_, [this] {
    auto table = std::make_shared<kit::TableView>();
    table->setTag(kCateTableTag);
    table->setBackgroundColor(kit::Color::whiteColor());
    table->setRowHeight(44);
    // Starts hidden, as cateBlackView() does; from then on showCategories() switches the two
    // together.
    table->setHidden(true);
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

const std::shared_ptr<kit::View>& GoodsViewController::cateBlackView() {
  return lazy(cateBlackView_, [] {
    auto layer = std::make_shared<kit::View>();
    layer->setBackgroundColor(kit::Color::blackColor());
    layer->setAlpha(0.4);
    layer->setHidden(true);
    return layer;
  });
}

// --- Loading ----------------------------------------------------------------------------

void GoodsViewController::loadDataWithPage(const Page& page) {
  // Filter and sort are read at the moment of each request, so whoever changes them must do so
  // before restarting list_.
  auto api = std::make_shared<GetProductListApi>(cId_, priceSort_, inventorySort_, kit::format("%ld", page.number), "0");
  list_.road(*this, page, api)
      .onReply([page](GoodsViewController& self, GetProductListApi& reply) {
        // A refused later page is asked for again by the next pull-up.
        if (!reply.done() && !page.first) return;
        // A refused first page gets this far too: if its reply holds no array under "data", it is
        // applied as an empty page.
        const kit::Json& data = kit::field(reply.result(), "data");
        std::vector<kit::Json> rows;
        if (data.is_array()) rows.assign(data.begin(), data.end());
        // apply() tells whether the rows were taken; for a page it turns down the table is left as
        // it is.
        if (self.list_.apply(page, std::move(rows))) self.goodsTableView()->reloadData();
      })
      .start();
}

void GoodsViewController::loadCateData() {
  // A refusal changes nothing here: cateList_ keeps what it had, at first an empty array, and the
  // goods list does not wait for the brands.
  road(*this, std::make_shared<GetProductCateApi>())
      .onDone([](GoodsViewController& self, GetProductCateApi& api) {
        // Anything but an array is stored as an empty one, which gives a brand list without rows.
        self.cateList_ = api.result().is_array() ? api.result() : kit::Json::array();
        self.cateTableView()->reloadData();
      })
      .onRefused([](GoodsViewController&, GetProductCateApi&) {})
      .failureMessage("")
      .start();
}

// --- Brands and sorting -----------------------------------------------------------------

void GoodsViewController::showCategories(bool shown) {
  // List and layer change together, which lets defaultGoodsAction() read the state of both from
  // the list alone.
  cateTableView()->setHidden(!shown);
  cateBlackView()->setHidden(!shown);
}

// Opens the brand list if it is hidden and closes it otherwise; filter and sort stay untouched.
void GoodsViewController::defaultGoodsAction() { showCategories(cateTableView()->isHidden()); }

// Expects an index inside cateList_; tableViewDidSelectRowAtIndexPath() checks that before it
// calls.
void GoodsViewController::chooseCategory(std::size_t index) {
  cId_ = kit::value::description(kit::field(cateList_[index], "category_id"));
  selectCellIndex_ = static_cast<long>(index);
  showCategories(false);
  // Comes after cId_ is set, because the request made for page 1 reads it. The sort chosen earlier
  // stays in force.
  list_.restart();
  // Redraws the brand rows so that the check mark moves to the new selectCellIndex_.
  cateTableView()->reloadData();
}

void GoodsViewController::priceSelectedGoodsAction() {
  auto bar = goodsSelectedView();
  bar->defaultButton()->setSelected(false);
  bar->salesButton()->setSelected(false);
  bar->scoreButton()->setSelected(true);
  // priceDown() holds the direction for this tap and is flipped for the next one: if it is true,
  // this tap asks for "asc" and leaves it false, so the following tap asks for "desc".
  const bool ascending = bar->priceDown();
  bar->scoreButton()->setImage(kit::Image::named(ascending ? "orderbydown@2x" : "orderbyUp@2x"));
  bar->setPriceDown(!ascending);
  // Despite the names, inventorySort_ carries the direction and priceSort_ the key to sort by;
  // both go into the next request.
  inventorySort_ = ascending ? "asc" : "desc";
  priceSort_ = "price";
  list_.restart();
}

// --- The two tables ---------------------------------------------------------------------

long GoodsViewController::tableViewNumberOfRowsInSection(kit::TableView& tableView, long) {
  if (tableView.tag() == kCateTableTag) return cateList_.is_array() ? static_cast<long>(cateList_.size()) : 0;
  return static_cast<long>(list_.rows().size());
}

std::shared_ptr<kit::TableViewCell> GoodsViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (tableView.tag() == kCateTableTag) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCateCellIdentifier, indexPath);
    cell->textLabel()->setText(kit::value::description(kit::field(kit::element(cateList_, row), "name")));
    // selectCellIndex_ starts at 0, so the first brand row bears the check mark until another is
    // picked.
    cell->setAccessoryType(indexPath.row == selectCellIndex_ ? kit::TableViewCellAccessoryType::Checkmark
                                                             : kit::TableViewCellAccessoryType::None);
    return cell;
  }
  auto cell = tableView.dequeueReusableCell<GoodsCell>(kGoodsCellIdentifier);
  if (!cell) cell = std::make_shared<GoodsCell>(kit::TableViewCellStyle::Default, kGoodsCellIdentifier);
  // A row beyond the loaded goods gets a cell that is not filled, instead of a read past the end
  // of the rows.
  if (row < list_.rows().size()) cell->configureForCell(list_.rows()[row]);
  return cell;
}

void GoodsViewController::tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, false);
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (tableView.tag() == kCateTableTag) {
    // The brand list is checked again at the tap, which gives chooseCategory() the valid index it
    // relies on.
    if (cateList_.is_array() && row < cateList_.size()) chooseCategory(row);
    return;
  }
  if (row < list_.rows().size()) openGoods(list_.rows()[row]);
}

// --- A goods ----------------------------------------------------------------------------

void GoodsViewController::openGoods(const kit::Json& goods) {
  // Only the id is taken from the list row; what the detail screen shows comes from this reply.
  road(*this, std::make_shared<GetProductDetailApi>(kit::value::description(kit::field(goods, "id"))))
      .progress("加载中...")
      .onDone([](GoodsViewController& self, GetProductDetailApi& api) {
        // A detail that is no goods shows what the server said; nothing is opened.
        if (!api.result().is_object()) {
          RoadSupport::showRefusal(api.errorMsg());
          return;
        }
        // Without a navigation controller nothing is built or pushed.
        if (auto navigation = self.navigationController()) navigation->pushViewController(detailScreen(api.result()), true);
      })
      .start();
}

// Works from the reply alone and needs no controller. The size sheet is filled here as well, so
// picture and order price are each written in two places.
std::shared_ptr<GoodsDetailViewController> GoodsViewController::detailScreen(const kit::Json& detail) {
  using kit::value::description;
  auto screen = std::make_shared<GoodsDetailViewController>();
  const std::string picture = description(kit::field(detail, "goods_img"));
  const std::string orderPrice = description(kit::field(detail, "user_price"));
  // The id goes through an integer, so the screen gets it as plain decimal digits, whichever form
  // integerValue() read it from.
  screen->setGoodsId(kit::format("%lld", kit::value::integerValue(kit::field(detail, "id"))));
  kit::ImageLoader::shared().setImageWithURL(screen->bannerImageView(), picture, kit::Image::named("bg"));
  screen->titleLabel()->setText(description(kit::field(detail, "name")));
  screen->descriptionLabel()->setText(description(kit::field(detail, "brief")));
  screen->priceLabel()->setAttributedText(orderPriceText(orderPrice));
  screen->rPriceLabel()->setText("零售价 ￥" + description(kit::field(detail, "price")));
  screen->setHtmlStr(description(kit::field(detail, "detail")));
  auto sheet = screen->selectSizeView();
  kit::ImageLoader::shared().setImageWithURL(sheet->goodsImageView(), picture, kit::Image::named("logo"));
  const kit::Json& sizes = kit::field(detail, "sku");
  sheet->setSizeArray(sizes.is_array() ? sizes : kit::Json::array());
  sheet->loadSizeButton(sizes);
  // The sheet's goodsTitleLabel shows the order price, here as plain text without the colour and
  // font ranges of orderPriceText().
  sheet->goodsTitleLabel()->setText("订货价 ￥" + orderPrice);
  sheet->inventoryLabel()->setText("库存 " + description(kit::field(detail, "num")) + "件");
  return screen;
}

}  // namespace lz
