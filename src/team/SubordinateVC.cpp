/*
 * Shows a small menu as a grouped table with one row per section, each with a head count and a
 * screen to open. viewDidLoad() builds the table and asks for the counts, viewWillAppear() fills
 * list_, and the reply stores the counts and reloads. The section number alone links a row to its
 * count and its screen, so the order of list_, the cell code and the tap code must change
 * together.
 */
#include "team/SubordinateVC.h"
#include "screen/Palette.h"

#include "api/TeamRequests.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"
#include "team/DistributionSubordinateVC.h"
#include "team/InviteSubordinateVC.h"

namespace lz {

namespace {

constexpr double kHubHeaderHeight = 15;
// Leaves the gap between two rows at 15.01, nearly all of it from the header.
constexpr double kHubFooterHeight = 0.01;

}  // namespace

void SubordinateVC::viewDidLoad() {
  BaseViewController::viewDidLoad();
  addSubviews();
  configureConstraints();
  // Asked once per loaded view; coming back to the screen does not ask again.
  loadData();
}

void SubordinateVC::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Assigned as a whole, so that repeated appearances leave two entries instead of adding more.
  // Until the first one the list is empty and the table has no sections.
  list_ = {
      {{"image", "tuijianxiaji_icon"}, {"text", InviteSubordinateVC::kTitle}},
      {{"image", "fenxiaoxiaji_icon"}, {"text", DistributionSubordinateVC::kTitle}},
  };
  view()->setBackgroundColor(palette::kPage);
  setupBackButton();
  setTitle("我的下级");
}

void SubordinateVC::addSubviews() { view()->addSubview(subordinateTableView()); }

void SubordinateVC::configureConstraints() {
  auto root = view();
  subordinateTableView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
}

// A refusal keeps the counts (and still redraws the rows); a failure says nothing.
void SubordinateVC::loadData() {
  road(*this, std::make_shared<GetUserChildAPI>())
      .progress("加载中...")
      .onReply([](SubordinateVC& self, GetUserChildAPI& api) {
        if (api.done()) {
          const kit::Json& result = api.result();
          // A key absent from an accepted reply sets its count to 0 instead of keeping the old
          // one.
          self.parentUserCount_ = kit::value::integerValue(kit::field(result, "parentUserCount"));
          self.stockUserCount_ = kit::value::integerValue(kit::field(result, "stockUserCount"));
        }
        self.subordinateTableView()->reloadData();
      })
      .failureMessage("")
      .start();
}

const std::shared_ptr<kit::TableView>& SubordinateVC::subordinateTableView() {
  return lazy(subordinateTableView_, [&] {
    auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Grouped);
    table->setDelegate(kit::weakFrom(this));
    table->setDataSource(kit::weakFrom(this));
    return table;
  });
}

long SubordinateVC::numberOfSectionsInTableView(kit::TableView&) { return static_cast<long>(list_.size()); }

long SubordinateVC::tableViewNumberOfRowsInSection(kit::TableView&, long) { return 1; }

std::shared_ptr<kit::TableViewCell> SubordinateVC::tableViewCellForRowAtIndexPath(kit::TableView&,
                                                                                 const kit::IndexPath& indexPath) {
  auto cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Value1);
  cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  cell->setAccessoryType(kit::TableViewCellAccessoryType::DisclosureIndicator);
  // Outside list_ the cell comes back with its arrow but no picture or text.
  if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= list_.size()) return cell;
  const Row& row = list_[static_cast<std::size_t>(indexPath.section)];
  // at() throws on a missing key, so each entry of list_ needs both "image" and "text".
  cell->imageView()->setImage(kit::Image::named(row.at("image")));
  cell->textLabel()->setText(row.at("text"));
  const std::int64_t count = indexPath.section == 0 ? stockUserCount_ : parentUserCount_;
  // The cast matches %ld, since int64_t is not long on every platform; 12 shows as "12 人".
  cell->detailTextLabel()->setText(kit::format("%ld 人", static_cast<long>(count)));
  return cell;
}

double SubordinateVC::tableViewHeightForHeaderInSection(kit::TableView&, long) { return kHubHeaderHeight; }

double SubordinateVC::tableViewHeightForFooterInSection(kit::TableView&, long) { return kHubFooterHeight; }

std::shared_ptr<kit::View> SubordinateVC::tableViewViewForHeaderInSection(kit::TableView&, long) { return nullptr; }

std::shared_ptr<kit::View> SubordinateVC::tableViewViewForFooterInSection(kit::TableView&, long) { return nullptr; }

void SubordinateVC::tableViewDidSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath) {
  auto navigation = navigationController();
  if (!navigation) return;
  // Section numbers beyond 1 open nothing, so a new entry in list_ needs its own branch here.
  if (indexPath.section == 0) {
    navigation->pushViewController(std::make_shared<InviteSubordinateVC>(), true);
  } else if (indexPath.section == 1) {
    navigation->pushViewController(std::make_shared<DistributionSubordinateVC>(), true);
  }
}

}  // namespace lz
