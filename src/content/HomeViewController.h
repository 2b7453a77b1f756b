#pragma once
// The home tab ("岚芷云集"): twelve tiles that open the main screens of the app, the unread
// system messages as a badge on "系统消息", and, on every appearance, the question to the
// application store whether a newer version exists.
#include "app/ScanViewControllerDeleagte.h"
#include "content/HomeModel.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz {

class HomeViewController : public BaseViewController,
                           public kit::CollectionViewDataSource,
                           public kit::CollectionViewDelegateFlowLayout,
                           public kit::AlertViewDelegate,
                           public ScanViewControllerDeleagte {
 public:
  // The tile that carries the unread count.
  static constexpr std::size_t kMessagesTile = 7;
  static constexpr long kUpdateAlertTag = 8110;

  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void loadData();
  // Asks the store for its version; a newer one than the app's brings the update alert.
  void checkUpdateVersion();
  // Asks for the number of unread system messages, shown on the messages tile.
  void getSystemCount();
  void getSystemTitle() {}

  const std::vector<HomeModel>& homeModels() const { return homeModels_; }
  long systemCount() const { return systemCount_; }
  // The update alert while it shows.
  std::shared_ptr<kit::AlertView> updateAlert() const { return updateAlert_.lock(); }

  const std::shared_ptr<kit::CollectionView>& collectionView();
  const std::shared_ptr<kit::View>& titleView();
  const std::shared_ptr<kit::Label>& titleLabel();

  long collectionViewNumberOfItemsInSection(kit::CollectionView& collectionView, long section) override;
  std::shared_ptr<kit::CollectionViewCell> collectionViewCellForItemAtIndexPath(kit::CollectionView& collectionView,
                                                                              const kit::IndexPath& indexPath) override;
  void collectionViewDidSelectItemAtIndexPath(kit::CollectionView& collectionView,
                                              const kit::IndexPath& indexPath) override;
  // Only the update alert's "确定" opens the store page.
  void alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) override;
  void scanResult(const std::string&, const std::optional<std::string>&) override {}

 private:
  void layoutSubViews();
  void push(const std::shared_ptr<kit::ViewController>& screen, bool hidesBottomBar = false);
  void openArticleCentre();
  void openTraining();
  void showComingSoon();
  void showUpdateAlert();

  std::vector<HomeModel> homeModels_;
  long systemCount_ = 0;
  std::weak_ptr<kit::AlertView> updateAlert_;
  std::shared_ptr<kit::CollectionView> collectionView_;
  std::shared_ptr<kit::View> titleView_;
  std::shared_ptr<kit::Label> titleLabel_;
};

}  // namespace lz
