/*
 * Loads the customer-service entries when the view loads and lists them in a table. loadData
 * replaces serviceQQArray_ and reloads the table, whose methods read the rows back through
 * entryAt. A tapped row's "qq" goes to jumpQQ, then openChat, then Links::openQQChat. The entries
 * stay raw JSON, so their fields are read only when a row is drawn or tapped.
 */
#include "content/ServiceQQViewController.h"

#include "api/ContentRequests.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "screen/Lazy.h"
#include "screen/Links.h"
#include "screen/Road.h"

namespace lz {

namespace {

constexpr kit::Color kQQLineColor = kit::Color::rgb(212, 212, 212);

}  // namespace

// Static, so a chat can be opened without an instance of this screen; jumpQQ takes the same way.
void ServiceQQViewController::openChat(const std::string& qq) { Links::openQQChat(qq); }

void ServiceQQViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(serviceQQTableView());
  serviceQQTableView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
  // Last, once the table is in place. The array is empty until the answer arrives, so the table
  // has no rows before that.
  loadData();
}

void ServiceQQViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setupConfigureView();
}

void ServiceQQViewController::setupConfigureView() {
  setTitle("客服QQ列表");
  // Shows the bar on each appearance, even if another screen had hidden it; without a navigation
  // controller the step is skipped.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
  setupBackButton();
}

// Entries that are not objects still make rows, without text.
void ServiceQQViewController::loadData() {
  // A refusal runs an empty handler, so the rows stay as they were.
  road(*this, std::make_shared<GetServiceQQApi>())
      .progress("加载中...")
      .onRefused([](ServiceQQViewController&, GetServiceQQApi&) {})
      .onDone([](ServiceQQViewController& self, GetServiceQQApi& api) {
        const kit::Json& result = api.result();
        // An answer replaces the entries as a whole and is not appended, so a repeated load makes
        // no duplicates. A result that is not an array empties the list.
        self.serviceQQArray_ = result.is_array() ? std::vector<kit::Json>(result.begin(), result.end())
                                                 : std::vector<kit::Json>();
        // Follows the new array, since the row count and the texts are read from it.
        self.serviceQQTableView()->reloadData();
      })
      .start();
}

void ServiceQQViewController::jumpQQ(const std::string& qq) { openChat(qq); }

const kit::Json* ServiceQQViewController::entryAt(long row) const {
  // With 3 entries, rows 0 to 2 give a pointer and -1 or 3 give null. The pointer leads into the
  // vector, so it must not be kept across a load, which replaces the contents.
  if (row < 0 || static_cast<std::size_t>(row) >= serviceQQArray_.size()) return nullptr;
  return &serviceQQArray_[static_cast<std::size_t>(row)];
}

// --- Table ------------------------------------------------------------------------------

long ServiceQQViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  return static_cast<long>(serviceQQArray_.size());
}

std::shared_ptr<kit::TableViewCell> ServiceQQViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier);
  if (!cell) cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, kReuseIdentifier);
  const kit::Json* entry = entryAt(indexPath.row);
  // Set on each pass, with "" for a missing entry, so a reused cell does not keep the text of its
  // former row.
  cell->textLabel()->setText(entry ? kit::value::description(kit::field(*entry, "desc")) : "");
  // The line along the row's bottom, once per cell.
  if (!cell->viewWithTag(kLineTag)) {
    // A reused cell comes back with its line, found by kLineTag; without that test each reuse
    // would lay one more line on top.
    auto line = std::make_shared<kit::View>();
    line->setTag(kLineTag);
    line->setBackgroundColor(kQQLineColor);
    cell->addSubview(line);
    line->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().right().equalTo(cell);
      make.height().equalTo(1);
      // Ends one point above the cell's bottom: in a cell 44 high the line covers 42 to 43.
      make.bottom().equalTo(cell).offset(-1);
    });
  }
  return cell;
}

void ServiceQQViewController::tableViewDidSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath) {
  const kit::Json* entry = entryAt(indexPath.row);
  // A row without an entry is ignored; "qq" is turned into text in the same way as "desc" above.
  if (entry) jumpQQ(kit::value::description(kit::field(*entry, "qq")));
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::TableView>& ServiceQQViewController::serviceQQTableView() {
  return lazy(serviceQQTableView_, [&] {
    auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Plain);
    table->setBackgroundColor(kit::Color::clearColor());
    // The table's own separators are off because each cell draws its line itself.
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    table->setTableHeaderView(std::make_shared<kit::View>(kit::Rect()));
    // The screen owns the table, so the table gets only weak references back, here and for the
    // delegate.
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

}  // namespace lz
