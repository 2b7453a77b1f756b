#pragma once
// The profile tab ("个人中心"): the profile head (portrait, name, the two order rows with their
// status shortcuts and count badges) over the account menu. Every appearance rebuilds the
// menu and reloads the profile, whose fields and order counters go into the session, where
// the balance, order and confirmation screens read them.
#include "account/records/InformationModel.h"
#include "content/MineHeadView.h"
#include "kit/ui/CountBadge.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz {

class MineViewController : public BaseViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
 public:
  static constexpr const char* kReuseIdentifier = "MineHeadViewCell";
  static constexpr double kHeadHeight = 416;
  static constexpr double kRowHeight = 50;

  // One menu row: its title, its icon, its detail text at the right (none when empty), whether
  // it shows the disclosure mark, and what a tap does (nothing when empty).
  struct MenuRow {
    std::string text;
    std::string image;
    std::function<std::string()> detail;
    bool disclosure = true;
    std::function<void(MineViewController&)> tap;
  };
  using MenuSection = std::vector<MenuRow>;

  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The menu from the session's `audit`: "审核资料" only from 1 on.
  void loadData();
  // Loads the profile into the session, the head and the badges.
  void loadInformation();
  void jumpQQ();

  const std::vector<MenuSection>& dataArray() const { return dataArray_; }
  const std::optional<InformationModel>& informationModel() const { return informationModel_; }

  const std::shared_ptr<kit::TableView>& mineTableView();
  const std::shared_ptr<MineHeadView>& headView();
  const std::shared_ptr<kit::CountBadge>& notPayHub() const { return notPayHub_; }
  const std::shared_ptr<kit::CountBadge>& waitHub() const { return waitHub_; }
  const std::shared_ptr<kit::CountBadge>& collectHub() const { return collectHub_; }
  const std::shared_ptr<kit::CountBadge>& childNotPayHub() const { return childNotPayHub_; }
  const std::shared_ptr<kit::CountBadge>& childWaitHub() const { return childWaitHub_; }
  const std::shared_ptr<kit::CountBadge>& childCollectHub() const { return childCollectHub_; }

  long numberOfSectionsInTableView(kit::TableView& tableView) override;
  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                    const kit::IndexPath& indexPath) override;
  double tableViewHeightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
  double tableViewHeightForHeaderInSection(kit::TableView& tableView, long section) override;
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 private:
  void setOrderAction();
  void setHub();
  void informationArrived(const kit::Json& result);
  const MenuRow* rowAt(const kit::IndexPath& indexPath) const;

  // The menu's actions.
  void push(const std::shared_ptr<kit::ViewController>& screen);
  void openInformation();
  void openScore();
  void openMyScore();

  std::vector<MenuSection> dataArray_;
  std::optional<InformationModel> informationModel_;
  std::shared_ptr<kit::TableView> mineTableView_;
  std::shared_ptr<MineHeadView> headView_;
  std::shared_ptr<kit::CountBadge> notPayHub_, waitHub_, collectHub_;
  std::shared_ptr<kit::CountBadge> childNotPayHub_, childWaitHub_, childCollectHub_;
};

}  // namespace lz
