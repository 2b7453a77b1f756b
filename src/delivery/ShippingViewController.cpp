/*
 * Shows the delivery state of one order: a band with picture and labels above a table of trace
 * events. Views are made on first use through their getters. viewDidLoad adds them, lays them out
 * and starts the request with orderId_, so the id has to be set before the view loads. A usable
 * reply goes through showTrace, which fills the band, stores the entries in shippingArray_ and
 * reloads the table; the data source methods then read only that array.
 */
#include "delivery/ShippingViewController.h"

#include "api/DeliveryRequests.h"
#include "app/ImageExtension.h"
#include "delivery/ShippingTableViewCell.h"
#include "kit/foundation/Value.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

#include <vector>

namespace lz {

namespace {

constexpr double kTraceHeaderHeight = 120;
constexpr double kTraceRowHeight = 120;
constexpr double kTracePictureSide = 100;

std::shared_ptr<kit::Label> traceLabel(const char* text, double size) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(kit::Font::systemFontOfSize(size));
  return label;
}

}  // namespace

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::View>& ShippingViewController::headerView() {
  // The getter passes its slot and a maker to lazy, so the view is built when first asked for and
  // the same one is returned afterwards. The other view getters follow this pattern.
  return lazy(headerView_, [] {
    auto band = std::make_shared<kit::View>();
    band->setBackgroundColor(kit::Color::whiteColor());
    return band;
  });
}

const std::shared_ptr<kit::ImageView>& ShippingViewController::goodsImageView() {
  return lazy(goodsImageView_, [] { return std::make_shared<kit::ImageView>(); });
}

const std::shared_ptr<kit::Label>& ShippingViewController::orderStatusLabel() {
  return lazy(orderStatusLabel_, [] {
    auto label = traceLabel("物流状态", 16);
    // Replaces the plain font that traceLabel has just set with a bold one of the same size.
    label->setFont(kit::Font::boldSystemFontOfSize(16));
    return label;
  });
}

const std::shared_ptr<kit::Label>& ShippingViewController::orderStatusContentLabel() {
  return lazy(orderStatusContentLabel_, [] {
    // This text is fixed: showTrace fills the carrier and waybill labels but leaves this one as it
    // is.
    auto label = traceLabel("待收货", 16);
    label->setTextColor(kStateColor);
    return label;
  });
}

const std::shared_ptr<kit::Label>& ShippingViewController::shipingCompanyLabel() {
  return lazy(shipingCompanyLabel_, [] { return traceLabel("承运物流：", 14); });
}

const std::shared_ptr<kit::Label>& ShippingViewController::ShippingNoLabel() {
  // Starts empty, caption included, so no waybill line is seen until showTrace writes the caption
  // and number together.
  return lazy(ShippingNoLabel_, [] { return traceLabel("", 14); });
}

const std::shared_ptr<ShippingHeadView>& ShippingViewController::tableHeaderView() {
  return lazy(tableHeaderView_, [] {
    // The heading gets its size from this frame, the screen's width by 44 points, while its own
    // constraints only place the title and line inside it.
    return ShippingHeadView::create(
        kit::Rect(0, 0, kit::Screen::mainScreen().bounds().width(), ShippingHeadView::kHeight));
  });
}

const std::shared_ptr<kit::TableView>& ShippingViewController::shippingTableView() {
  return lazy(shippingTableView_, [this] {
    auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Plain);
    table->setBackgroundColor(kit::Color::clearColor());
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    table->setTableHeaderView(tableHeaderView());
    // Registered under the same identifier that tableViewCellForRowAtIndexPath asks for; the two
    // must stay equal.
    table->registerClass<ShippingTableViewCell>(kCellIdentifier);
    // The controller owns the table through shippingTableView_, so the table gets weak references
    // back; strong ones would form a cycle and keep both alive.
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

// --- Building ---------------------------------------------------------------------------

void ShippingViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(headerView());
  // Building this list calls the getters and so creates the views. All five go into the band
  // rather than the root, and have to be in place before layoutPageSubviews relates them to each
  // other.
  const std::vector<std::shared_ptr<kit::View>> parts = {goodsImageView(), orderStatusLabel(),
                                                         orderStatusContentLabel(), shipingCompanyLabel(),
                                                         ShippingNoLabel()};
  for (const auto& part : parts) {
    headerView()->addSubview(part);
  }
  root->addSubview(shippingTableView());
  layoutPageSubviews();
  // The request starts last, when the views that its reply fills have been added and laid out.
  loadData();
}

// Expects every view to be in the tree already. The picture is placed first in the band, and the
// labels are chained to it and to one another, so moving the picture moves the whole text column.
void ShippingViewController::layoutPageSubviews() {
  auto root = view();
  auto band = headerView();
  band->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().left().right().equalTo(root);
    make.height().equalTo(kTraceHeaderHeight);
  });
  goodsImageView()->makeConstraints([&](kit::ConstraintMaker& make) {
    // A side of 100 centred in the 120-point band leaves 10 points above and below, matching the
    // left margin of 10.
    make.width().height().equalTo(kTracePictureSide);
    make.left().equalTo(root).offset(10);
    make.centerY().equalTo(band);
  });
  orderStatusLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    // The text column starts at 10 + 100 + 20 = 130 points from the left; the carrier and waybill
    // labels use the same offset to line up with it.
    make.left().equalTo(goodsImageView()->rightAnchor()).offset(20);
    make.top().equalTo(goodsImageView());
  });
  orderStatusContentLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(orderStatusLabel()->rightAnchor()).offset(20);
    make.centerY().equalTo(orderStatusLabel());
  });
  shipingCompanyLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsImageView()->rightAnchor()).offset(20);
    make.top().equalTo(orderStatusLabel()->bottomAnchor()).offset(20);
  });
  ShippingNoLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(goodsImageView()->rightAnchor()).offset(20);
    make.top().equalTo(shipingCompanyLabel()->bottomAnchor()).offset(20);
  });
  shippingTableView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(root);
    // The table begins at 120 + 20 = 140 points and takes the remaining height down to the root's
    // bottom edge.
    make.top().equalTo(band->bottomAnchor()).offset(20);
  });
}

void ShippingViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  // Runs at each appearance, not just at loading, so the bar is set again when the user comes back
  // to this screen.
  PageStyle::showBar(*this, "物流状态", true);
}

// --- Loading ----------------------------------------------------------------------------

void ShippingViewController::loadData() {
  // The callbacks receive the controller as an argument and capture nothing, so they hold no
  // reference of their own to it.
  road(*this, std::make_shared<GetShippingStatusApi>(orderId_))
      .progress("加载中...")
      .onDone([](ShippingViewController& self, GetShippingStatusApi& api) {
        const kit::Json& result = api.result();
        // A result that is not a list is dropped here. Records after the first are ignored, and
        // showTrace makes the second check, on the record itself.
        if (result.is_array()) self.showTrace(kit::element(result, 0));
      })
      .onRefused([](ShippingViewController&, GetShippingStatusApi&) {})
      .start();
}

// Only a record that carries its trace as a list is shown; anything else leaves the screen
// as it started.
void ShippingViewController::showTrace(const kit::Json& record) {
  const kit::Json& traces = kit::field(record, "traces");
  // Checked before the first write, so a rejected record cannot leave the band filled above an
  // empty table.
  if (!traces.is_array()) return;
  kit::ImageLoader::shared().setImageWithURL(goodsImageView(),
                                             kit::value::description(kit::field(record, "goodsImg")));
  shipingCompanyLabel()->setText("承运物流：" + kit::value::description(kit::field(record, "express_name")));
  ShippingNoLabel()->setText("运单编号：" + kit::value::description(kit::field(record, "logistics_sn")));
  // The array has to be replaced before the reload, because the table takes both its row count and
  // its rows from it.
  shippingArray_ = traces;
  shippingTableView()->reloadData();
}

kit::ImagePtr ShippingViewController::createImageWithColor(kit::Color color) { return ext::image::imageWithColor(color); }

// --- The trace --------------------------------------------------------------------------

long ShippingViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  // The array is empty from the start, so the table has zero rows until a trace arrives.
  return static_cast<long>(shippingArray_.size());
}

std::shared_ptr<kit::TableViewCell> ShippingViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell<ShippingTableViewCell>(kCellIdentifier);
  // Covers a dequeue that yields no cell, so the configuration below always has one to work on.
  if (!cell) cell = std::make_shared<ShippingTableViewCell>(kit::TableViewCellStyle::Default, kCellIdentifier);
  // The row serves both as the entry's position and as the cell's index, so entry 0 gets the look
  // of the newest event. This relies on the order of the received list, which is not sorted here.
  cell->configureForCell(kit::element(shippingArray_, static_cast<std::size_t>(indexPath.row)), indexPath.row);
  return cell;
}

double ShippingViewController::tableViewHeightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
  return kTraceRowHeight;
}

}  // namespace lz
