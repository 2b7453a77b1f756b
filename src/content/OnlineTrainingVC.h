#pragma once
// "在线培训": the training videos, one category at a time. The categories are the tabs of a
// strip; under it a two-column grid of the category's videos, page by page. A card fetches
// the video's detail and opens it.
#include "content/records/VideoCategoryModel.h"
#include "content/records/VideoModel.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/TabStrip.h"
#include "screen/BaseViewController.h"
#include "screen/PagedList.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz {

class OnlineTrainingVC : public BaseViewController,
                         public kit::TabStripDataSource,
                         public kit::TabStripDelegate,
                         public kit::CollectionViewDataSource,
                         public kit::CollectionViewDelegate {
 public:
  using CategoryList = std::optional<std::vector<VideoCategoryModel>>;
  using VideoList = PagedList<VideoModel>;
  // The only kind of video the screen asks for.
  static constexpr unsigned long kVideoType = 0;
  static constexpr double kItemHeight = 140;

  const CategoryList& categoryList() const { return categoryList_; }
  // Set by the opener before the push (nothing when the category request was refused). Once
  // the view is loaded, a list with categories selects the first and loads its first page.
  void setCategoryList(CategoryList categoryList);
  const std::optional<VideoCategoryModel>& categoryModel() const { return categoryModel_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The cards shown and the last page applied (0 before the first).
  const std::vector<VideoModel>& videoList() const { return list_.rows(); }
  long page() const { return list_.page(); }
  void refreshData() { list_.refresh(); }
  void loadMoreData() { list_.loadMore(); }

  const std::shared_ptr<kit::TabStrip>& selectionList();
  const std::shared_ptr<kit::CollectionView>& videoCollectionView();

  std::size_t numberOfItemsInTabStrip(kit::TabStrip& tabStrip) override;
  std::string tabStripTitleForItemAtIndex(kit::TabStrip& tabStrip, std::size_t index) override;
  void tabStripDidSelectItemAtIndex(kit::TabStrip& tabStrip, std::size_t index) override;

  long collectionViewNumberOfItemsInSection(kit::CollectionView& collectionView, long section) override;
  std::shared_ptr<kit::CollectionViewCell> collectionViewCellForItemAtIndexPath(kit::CollectionView& collectionView,
                                                                              const kit::IndexPath& indexPath) override;
  void collectionViewDidSelectItemAtIndexPath(kit::CollectionView& collectionView,
                                              const kit::IndexPath& indexPath) override;

 private:
  void configureConstraints();
  void loadData();
  void loadVideoListWithCategoryId(const std::string& categoryId, const VideoList::Page& page);
  // Fetches the video's detail and opens it.
  void openVideo(long long videoId);

  CategoryList categoryList_;
  std::optional<VideoCategoryModel> categoryModel_;
  VideoList list_;
  std::shared_ptr<kit::TabStrip> selectionList_;
  std::shared_ptr<kit::CollectionView> videoCollectionView_;
};

}  // namespace lz
