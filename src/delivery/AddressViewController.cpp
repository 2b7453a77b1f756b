/*
 * Shows the loaded addresses as table sections and reloads them whenever the screen is about to
 * appear. viewWillAppear starts loadData, whose reply replaces addressListArray_; the table
 * callbacks only read that array, so a change to it has to be followed by reloadData. A tap takes
 * the address out of the same array, and isSelected_ decides whether it goes to a pushed detail
 * screen or to the delegate. The mode and the delegate therefore have to be set before the user
 * can tap a row.
 */
#include "delivery/AddressViewController.h"

#include "account/records/InformationModel.h"
#include "api/AccountRequests.h"
#include "api/DeliveryRequests.h"
#include "delivery/AddCongsigneeAddressViewController.h"
#include "delivery/AddressListTableViewCell.h"
#include "delivery/CongsigneeAddressViewController.h"
#include "delivery/congsigneeAddressView.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Palette.h"
#include "screen/Road.h"

namespace lz {

namespace {

constexpr double kAddressRowHeight = 80;
constexpr double kAddressGap = 15;

// Turns one field into text through kit::value::description, so ids and names alike reach the
// detail screen's string setters in one form.
std::string addressValue(const kit::Json& address, const char* key) {
  return kit::value::description(kit::field(address, key));
}

}  // namespace

// Built on the first call and kept in tableView_. The table gets weak references to the controller
// as data source and delegate, because the controller owns the table and an owning reference back
// would keep both alive.
const std::shared_ptr<kit::TableView>& AddressViewController::tableView() {
  return lazy(tableView_, [this] {
    auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Plain);
    table->setBackgroundColor(palette::kPage);
    table->setTableFooterView(std::make_shared<kit::View>());
    table->registerClass<AddressListTableViewCell>(kCellIdentifier);
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    return table;
  });
}

const std::shared_ptr<kit::Button>& AddressViewController::addButton() {
  return lazy(addButton_, [this] {
    auto button = std::make_shared<kit::Button>();
    button->setBackgroundImage(kit::Image::named("btn_click"));
    button->setImage(kit::Image::named("address_add"));
    button->setTitle("新增地址");
    button->setImageEdgeInsets(kit::EdgeInsets{0, -10, 0, 0});
    button->addTarget(this, &AddressViewController::clickAddBtn, kit::ControlEvent::TouchUpInside);
    return button;
  });
}

void AddressViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  // Both views join the root before any constraint is made, since the table's bottom edge is tied
  // to the button's top.
  root->addSubview(addButton());
  root->addSubview(tableView());
  addButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root).inset(20);
    make.bottom().equalTo(root).offset(-20);
    make.height().equalTo(45);
  });
  tableView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().left().right().equalTo(root);
    // The button is 45 high and ends 20 above the root's bottom, so with this further gap of 20
    // the table ends 85 above it.
    make.bottom().equalTo(addButton()->topAnchor()).offset(-20);
  });
  setNaviStyle();
}

void AddressViewController::setNaviStyle() {
  setTitle("收货地址");
  view()->setBackgroundColor(palette::kPage);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  navigationItem()->setLeftBarButtonItem(std::make_shared<kit::BarButtonItem>(
      kit::Image::named("back"), kit::BarButtonItemStyle::Plain, this, &AddressViewController::backActions));
}

void AddressViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Loading here rather than in viewDidLoad, which runs once, also refreshes the list when the
  // user comes back from the detail or add screen after a change.
  loadData();
}

// A list replaces the rows and a missing one empties them; any other "result" keeps them.
void AddressViewController::loadData() {
  // A return to the screen can start a second load while the first is still out. The condition
  // taken from loads_ at this point ties the request to its own generation, so its reply counts
  // only until a newer load begins.
  road(*this, std::make_shared<AddressListApi>())
      .progress("加载中...")
      .onlyWhile(loads_.latest())
      .onDone([](AddressViewController& self, AddressListApi& api) {
        // A const reference into the request object, so the assignment below copies the array and
        // the rows do not depend on the request staying alive.
        const kit::Json& result = api.result();
        if (result.is_array()) {
          self.addressListArray_ = result;
        } else if (result.is_null()) {
          // Storing an empty array instead of the null keeps addressListArray_ an array at all
          // times, as its initial value is; the section count and the tap's range check rely on
          // its size.
          self.addressListArray_ = kit::Json::array();
        } else {
          return;
        }
        self.tableView()->reloadData();
      })
      .onRefused([](AddressViewController&, AddressListApi&) {})
      .start();
}

void AddressViewController::backActions() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void AddressViewController::clickAddBtn() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<AddCongsigneeAddressViewController>(), true);
  }
}

// A reply that carries a profile replaces addressStr_, and one without a profile leaves it alone.
// A refusal changes nothing, while a failed request stores the region prompt in its place.
void AddressViewController::getPersonMassageData() {
  road(*this, std::make_shared<GetInformationApi>())
      .onDone([](AddressViewController& self, GetInformationApi& api) {
        if (auto profile = api.infomationModel()) self.addressStr_ = kit::value::description(profile->nowAddress);
        self.tableView()->reloadData();
      })
      .onRefused([](AddressViewController&, GetInformationApi&) {})
      .onFailure([](AddressViewController& self) { self.addressStr_ = congsigneeAddressView::kRegionPrompt; })
      .start();
}

// --- The table --------------------------------------------------------------------------

long AddressViewController::numberOfSectionsInTableView(kit::TableView&) {
  // Each address is a section of its own with a single row, so that the section headers can serve
  // as gaps between the addresses. The section number, not the row, is thus the index into
  // addressListArray_.
  return static_cast<long>(addressListArray_.size());
}

long AddressViewController::tableViewNumberOfRowsInSection(kit::TableView&, long) { return 1; }

std::shared_ptr<kit::TableViewCell> AddressViewController::tableViewCellForRowAtIndexPath(
    kit::TableView& tableView, const kit::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell<AddressListTableViewCell>(kCellIdentifier);
  if (!cell) cell = std::make_shared<AddressListTableViewCell>(kit::TableViewCellStyle::Default, kCellIdentifier);
  cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
  const kit::Json& address = kit::element(addressListArray_, static_cast<std::size_t>(indexPath.section));
  cell->setAddressDic(address);
  const bool isDefault = kit::value::integerValue(kit::field(address, "is_default")) >= 1;
  // The colour is set in both cases because a dequeued cell may still carry the tint of a default
  // address it showed before.
  cell->setBackgroundColor(isDefault ? kDefaultTint : kit::Color::whiteColor());
  return cell;
}

double AddressViewController::tableViewHeightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
  return kAddressRowHeight;
}

double AddressViewController::tableViewHeightForHeaderInSection(kit::TableView&, long section) {
  // No gap above the first address. Three addresses take 3 rows of 80 and 2 gaps of 15, 270 in
  // all.
  return section == 0 ? 0 : kAddressGap;
}

void AddressViewController::tableViewDidSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath) {
  // The negative test has to come before the cast, which would turn a negative section into a huge
  // unsigned index.
  if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= addressListArray_.size()) return;
  // A copy, so the address stays valid through the delegate's call even if the array is replaced
  // meanwhile.
  const kit::Json address = addressListArray_[static_cast<std::size_t>(indexPath.section)];
  if (!isSelected_) {
    showAddress(address);
    return;
  }
  // The delegate is held weakly and may be gone. Without one that accepts the choice nothing
  // happens and the list stays open, so the user is not sent back as if an address had been taken.
  auto chooser = delegate();
  if (!chooser || !chooser->respondsToSelect()) return;
  chooser->select(address);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Fills the detail screen from the loaded dictionary, before the push, because that screen copies
// the texts into its form in viewDidLoad. The region is shown as province, city and area joined
// without a separator, while their three ids travel separately: the edit screen sends the ids, not
// the text.
void AddressViewController::showAddress(const kit::Json& address) {
  auto detail = std::make_shared<CongsigneeAddressViewController>();
  detail->setNameStr(addressValue(address, "name"));
  detail->setPhoneStr(addressValue(address, "phone_number"));
  detail->setDetailAdrStr(addressValue(address, "address"));
  detail->setAddressStr(addressValue(address, "province_name") + addressValue(address, "city_name") +
                        addressValue(address, "area_name"));
  detail->setAddressID(addressValue(address, "id"));
  detail->setProId(addressValue(address, "province_id"));
  detail->setCityId(addressValue(address, "city_id"));
  detail->setAreaId(addressValue(address, "area_id"));
  if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

}  // namespace lz
