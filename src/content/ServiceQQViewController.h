#pragma once
// "客服QQ列表": the customer-service QQ numbers the server gives, one row each with its
// description. A row opens a QQ chat with its number; a phone that cannot open QQ chats gets
// the number to add by hand.
#include "kit/foundation/Json.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace lz {

class ServiceQQViewController : public BaseViewController,
                                public kit::TableViewDataSource,
                                public kit::TableViewDelegate {
 public:
  static constexpr const char* kReuseIdentifier = "QQCell";
  static constexpr long kLineTag = 8108;

  // The QQ chat with `qq` (percent-encoded in the address), or the alert naming the number.
  static void openChat(const std::string& qq);

  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void loadData();
  void jumpQQ(const std::string& qq);
  void searchAction() {}

  // The entries as the server sent them (objects with "qq" and "desc").
  const std::vector<kit::Json>& serviceQQArray() const { return serviceQQArray_; }
  const std::shared_ptr<kit::TableView>& serviceQQTableView();

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                    const kit::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 private:
  void setupConfigureView();
  const kit::Json* entryAt(long row) const;

  std::vector<kit::Json> serviceQQArray_;
  std::shared_ptr<kit::TableView> serviceQQTableView_;
};

}  // namespace lz
