#pragma once
// "收货地址": the user's consignee addresses as the server keeps them, loaded again every time
// the screen comes into view. In list mode a tap opens the address's detail screen; in select
// mode (order confirmation) it hands the address, the reply's whole dictionary, to the
// delegate and closes the list. The add button opens the add-address screen in both modes.
//
// Only the newest load's reply is shown: a slower reply of an earlier load, which could bring
// back an address deleted meanwhile, is dropped.
#include "delivery/SelectAddressDelegate.h"
#include "kit/foundation/Json.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"
#include "screen/ReplyGeneration.h"

#include <memory>
#include <string>

namespace lz {

class AddressViewController : public BaseViewController,
                              public kit::TableViewDataSource,
                              public kit::TableViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "address";
  static constexpr kit::Color kDefaultTint = kit::Color::rgb(41, 151, 230);

  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool selected) { isSelected_ = selected; }
  std::shared_ptr<SelectAddressDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SelectAddressDelegate> delegate) { delegate_ = std::move(delegate); }

  // The address dictionaries of the last load that was shown, in the server's order.
  const kit::Json& addressListArray() const { return addressListArray_; }
  // Written only by getPersonMassageData.
  const std::string& addressStr() const { return addressStr_; }

  const std::shared_ptr<kit::TableView>& tableView();
  const std::shared_ptr<kit::Button>& addButton();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void setNaviStyle();
  void loadData();
  void backActions();
  void clickAddBtn();
  // The user's own address into addressStr (nothing calls it).
  void getPersonMassageData();

  long numberOfSectionsInTableView(kit::TableView& tableView) override;
  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& indexPath) override;
  double tableViewHeightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
  double tableViewHeightForHeaderInSection(kit::TableView& tableView, long section) override;
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 private:
  void showAddress(const kit::Json& address);

  bool isSelected_ = false;
  std::weak_ptr<SelectAddressDelegate> delegate_;
  kit::Json addressListArray_ = kit::Json::array();
  std::string addressStr_;
  std::shared_ptr<kit::TableView> tableView_;
  std::shared_ptr<kit::Button> addButton_;
  ReplyGeneration loads_;
};

}  // namespace lz
