#pragma once
// "修改资料": the logged-in user's card and two short lists of the profile record handed in by
// the profile tab. A tap on the avatar uploads a new one at once; the WeChat row opens the
// WeChat-id edit; "退出登录" logs out on the phone alone.
#include "account/InformationView.h"
#include "account/records/InformationModel.h"
#include "kit/foundation/WorkOwner.h"
#include "kit/media/Image.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz {

class InformationViewController : public BaseViewController,
                                  public kit::TableViewDataSource,
                                  public kit::TableViewDelegate,
                                  public kit::ActionSheetDelegate,
                                  public kit::ImagePickerControllerDelegate {
 public:
  static constexpr long kContactTableTag = 100;
  static constexpr long kOtherTableTag = 101;

  // One row: "text", and "image" (an image name) on the first row only.
  using Row = std::map<std::string, std::string>;

  const std::optional<InformationModel>& infomationModel() const { return infomationModel_; }
  void setInfomationModel(std::optional<InformationModel> model) { infomationModel_ = std::move(model); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void loadData();
  void backAction() override;
  void logoutAction();
  void changeAvatar();

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                    const kit::IndexPath& indexPath) override;
  double tableViewHeightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
  void actionSheetClickedButtonAtIndex(kit::ActionSheet& actionSheet, long buttonIndex) override;
  void imagePickerController(kit::ImagePickerController& picker, const kit::PickedMediaInfo& info) override;

  const std::vector<Row>& contactArray() const { return contactArray_; }
  const std::vector<Row>& otherArray() const { return otherArray_; }
  const std::optional<std::vector<std::uint8_t>>& logoData() const { return logoData_; }

  std::shared_ptr<kit::ScrollView> scrollView();
  std::shared_ptr<kit::View> containerView();
  std::shared_ptr<InformationView> informationView();
  std::shared_ptr<kit::TableView> contactTableView();
  std::shared_ptr<kit::TableView> otherTableView();
  std::shared_ptr<kit::Button> logoutButton();

 private:
  void layoutPageSubviews();
  std::shared_ptr<kit::TableView> makeTable(long tag);
  const std::vector<Row>& rowsOf(const kit::TableView& tableView) const;
  void uploadAvatar(kit::ImagePtr shown, std::vector<std::uint8_t> bytes);
  void showAvatar(const kit::ImagePtr& image);

  std::optional<InformationModel> infomationModel_;
  std::vector<Row> contactArray_;
  std::vector<Row> otherArray_;
  std::optional<std::vector<std::uint8_t>> logoData_;
  std::shared_ptr<kit::ActionSheet> avatarSheet_;
  // The encoding of the photo picked last, which a new pick or the page's end drops.
  kit::WorkOwner avatarWork_;
  // The last avatar the server accepted from this page, shown in place of the record's (at
  // the size the avatar shows it at).
  kit::ImagePtr acceptedAvatar_;

  std::shared_ptr<kit::ScrollView> scrollView_;
  std::shared_ptr<kit::View> containerView_;
  std::shared_ptr<InformationView> informationView_;
  std::shared_ptr<kit::TableView> contactTableView_;
  std::shared_ptr<kit::TableView> otherTableView_;
  std::shared_ptr<kit::Button> logoutButton_;
};

}  // namespace lz
