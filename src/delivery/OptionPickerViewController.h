#pragma once
// What the courier and province pickers of the new-template screen share: a list of the
// reply's "result" rows (a list, else none), loaded once with "加载中...", saying nothing on
// a failed exchange; a tap reports the row's dictionary to the picker's delegate, when it
// takes it, and closes the picker.
#include "kit/foundation/Json.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <string>

namespace lz {

class OptionPickerViewController : public BaseViewController,
                                   public kit::TableViewDataSource,
                                   public kit::TableViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "ShippingCell";

  const std::shared_ptr<kit::TableView>& shippingTableView();
  // The rows of the reply, in the server's order; none until loaded.
  const kit::Json& shippingArray() const { return shippingArray_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  virtual void loadData() = 0;

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                     const kit::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 protected:
  virtual std::string pickerTitle() const = 0;
  // The key whose value a row shows.
  virtual std::string rowKey() const = 0;
  // Hands the row to the delegate; false when there is none that takes it.
  virtual bool report(const kit::Json& row) = 0;
  // The rows of a "result": a list as it came, anything else none.
  void showRows(const kit::Json& result);

 private:
  std::shared_ptr<kit::TableView> shippingTableView_;
  kit::Json shippingArray_ = kit::Json::array();
};

}  // namespace lz
