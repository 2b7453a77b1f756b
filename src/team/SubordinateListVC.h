/*
 * Runs a paged table over one list and leaves the record type, request, texts and style to the
 * derived class. Building the table sets the loader of list_ and gives it the two refresh strips;
 * a refresh then leads through list_ to loadData(), whose reply changes list_ and reloads the
 * table. The data source methods and a tap read the rows back from list_.
 */
#pragma once
// What the two subordinate lists share: a table of one subordinate per row ("A (B)": name and
// level), page by page (pull down for page 1, pull up for the next), and a tap that opens the
// subordinate's detail with the list's title. A refused page 1 empties the list and a refused
// later page adds nothing; neither says anything, nor does a failed page, which keeps the rows.
//
// Model is the list's record, Api its request (user id and page as texts).
#include "api/TeamRequests.h"
#include "app/records/SessionStore.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/RefreshFooter.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/PagedList.h"
#include "screen/Palette.h"
#include "team/SubordinateDetailVC.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz {

// Model needs the string fields cidName and levelName; Api needs a constructor taking the two
// texts and a done() that tells an accepted reply from a refused one.
template <class Model, class Api>
class SubordinateListVC : public BaseViewController,
                          public kit::TableViewDataSource,
                          public kit::TableViewDelegate {
 public:
  using List = PagedList<Model>;
  static constexpr double kHeaderHeight = 15;
  static constexpr double kFooterHeight = 0.01;

  void viewDidLoad() override {
    BaseViewController::viewDidLoad();
    // The table goes into the root view before its constraints are made, because edges tied to
    // root need both views in one hierarchy.
    addSubviews();
    configureConstraints();
  }

  void viewWillAppear(bool animated) override {
    BaseViewController::viewWillAppear(animated);
    view()->setBackgroundColor(palette::kPage);
    setupBackButton();
    setTitle(listTitle());
  }

  void refreshData() { list_.refresh(); }
  void loadMoreData() { list_.loadMore(); }

  const List& list() const { return list_; }

  // The first page loads once the list is on screen.
  const std::shared_ptr<kit::TableView>& subordinateTableView() {
    return lazy(subordinateTableView_, [&] {
      auto table = std::make_shared<kit::TableView>(kit::Rect(), tableStyle());
      // Weak references, as the controller owns the table and a strong one back would keep both
      // alive for good.
      table->setDelegate(kit::weakFrom(this));
      table->setDataSource(kit::weakFrom(this));
      auto header = kit::RefreshHeader::attach(table, kit::RefreshStyle::StateText);
      list_.setLoader([this](const typename List::Page& page) { loadData(page); });
      header->beginRefreshing();
      auto footer = kit::RefreshFooter::attach(table, kit::RefreshFooter::Trigger::PullPastEnd);
      list_.attach(header, footer);
      return table;
    });
  }

  long tableViewNumberOfRowsInSection(kit::TableView&, long) override {
    return static_cast<long>(list_.rows().size());
  }

  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView&,
                                                                    const kit::IndexPath& indexPath) override {
    // Made afresh for each call, so no text of another row can linger; an index outside the rows
    // gives a cell with the arrow but no text.
    auto cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Value1);
    cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(kit::TableViewCellAccessoryType::DisclosureIndicator);
    if (const Model* record = recordAt(indexPath)) {
      cell->textLabel()->setText(kit::format("%s (%s)", record->cidName.c_str(), record->levelName.c_str()));
      cell->detailTextLabel()->setText(detailText(*record));
    }
    return cell;
  }

  double tableViewHeightForHeaderInSection(kit::TableView&, long) override { return kHeaderHeight; }
  double tableViewHeightForFooterInSection(kit::TableView&, long) override { return kFooterHeight; }
  std::shared_ptr<kit::View> tableViewViewForHeaderInSection(kit::TableView&, long) override {
    return std::make_shared<kit::View>();
  }
  std::shared_ptr<kit::View> tableViewViewForFooterInSection(kit::TableView&, long) override {
    return std::make_shared<kit::View>();
  }
  void tableViewWillDisplayCellForRowAtIndexPath(kit::TableView&, kit::TableViewCell& cell,
                                                 const kit::IndexPath&) override {
    cell.setSeparatorInset(kit::EdgeInsets{});
  }

  void tableViewDidSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath) override {
    const Model* record = recordAt(indexPath);
    auto navigation = navigationController();
    if (!record || !navigation) return;
    auto detail = std::make_shared<SubordinateDetailVC>();
    detail->setTitle(listTitle());
    // The record is handed over before the push, so the detail has it by the time it comes on
    // screen.
    handOver(*detail, *record);
    navigation->pushViewController(detail, true);
  }

 protected:
  virtual std::string listTitle() const = 0;
  // Asked once, when the table is first built; a later change of the answer has no effect.
  virtual kit::TableViewStyle tableStyle() const = 0;
  // The page's records from the reply (nothing unless it says done).
  virtual std::optional<std::vector<Model>> recordsOf(const Api& api) const = 0;
  virtual std::string detailText(const Model&) const { return ""; }
  virtual void handOver(SubordinateDetailVC& detail, const Model& record) const = 0;

  const std::vector<Model>& rows() const { return list_.rows(); }

 private:
  void addSubviews() { view()->addSubview(subordinateTableView()); }

  void configureConstraints() {
    auto root = view();
    subordinateTableView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
  }

  void loadData(const typename List::Page& page) {
    // Read anew for each page, so a request carries the user id the session holds at that moment.
    const std::string userId = SessionStore::text(SessionStore::shared().userId());
    // The callback copies page, because the reference may be gone when the reply comes, and gets
    // the controller as self instead of capturing this. Page 2 goes out as the text "2".
    list_.road(*this, page, std::make_shared<Api>(userId, kit::format("%ld", page.number)))
        .progress("加载中...")
        .onReply([page](SubordinateListVC& self, Api& api) {
          if (api.done()) {
            // An accepted reply without readable records counts as an empty page, so apply() still
            // runs.
            self.list_.apply(page, self.recordsOf(api).value_or(std::vector<Model>()));
          } else if (page.first) {
            self.list_.clear();
          }
          // Reached after a refusal too, since page 1 may just have been cleared.
          self.subordinateTableView()->reloadData();
        })
        .failureMessage("")
        .start();
  }

  // Null outside the rows: with 12 rows, 0 to 11 give a record, -1 and 12 do not. The pointer
  // leads into the vector of list_, so use it before the next page is applied or the list is
  // cleared.
  const Model* recordAt(const kit::IndexPath& indexPath) const {
    const auto& all = list_.rows();
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= all.size()) return nullptr;
    return &all[static_cast<std::size_t>(indexPath.row)];
  }

  List list_;
  std::shared_ptr<kit::TableView> subordinateTableView_;
};

}  // namespace lz
