/*
 * Shows one category's videos at a time, with list_ holding the rows and categoryModel_ naming the
 * category they are requested for. A chosen tab, or the first category when the list arrives, is
 * written to categoryModel_ before list_ is restarted, because the loader reads the category at
 * the moment it runs. The loader is installed while the grid is built, so the grid has to exist
 * before the first restart. Tapping a card takes a separate path: it requests that video's detail
 * and pushes a screen with the result.
 */
#include "content/OnlineTrainingVC.h"

#include "api/ContentRequests.h"
#include "content/ContentPaging.h"
#include "content/ContentStyle.h"
#include "content/VideoCollectionViewCell.h"
#include "content/VideoDetailVC.h"
#include "kit/foundation/Value.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "screen/Lazy.h"
#include "screen/Palette.h"
#include "screen/Road.h"
#include "screen/ScreenMetrics.h"

namespace lz {

// Before the view is loaded the list is only stored, and viewDidLoad picks it up through loadData.
// Running loadData that early would restart list_ before the grid has given it a loader.
void OnlineTrainingVC::setCategoryList(CategoryList categoryList) {
  categoryList_ = std::move(categoryList);
  if (isViewLoaded()) loadData();
}

// The order matters: videoCollectionView() builds the grid and with it the loader of list_, which
// the restart in loadData depends on. Both views are also in the tree before constraints tie them
// to the root.
void OnlineTrainingVC::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(selectionList());
  view()->addSubview(videoCollectionView());
  configureConstraints();
  loadData();
}

void OnlineTrainingVC::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupBackButton();
  setIsExtendLayout(false);
  setTitle("在线培训");
}

void OnlineTrainingVC::configureConstraints() {
  auto root = view();
  selectionList()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(root);
    make.height().equalTo(ScreenMetrics::scaled(33));
  });
  videoCollectionView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.top().equalTo(selectionList()->bottomAnchor());
    make.left().right().bottom().equalTo(root);
  });
}

// The strip is reloaded even when there are no categories, so its tabs match the new list; only
// then does the empty case return, without asking for videos. Otherwise the category is set by
// hand to the first one, in step with the selected index 0, and the restart comes last so that it
// loads for that category.
void OnlineTrainingVC::loadData() {
  selectionList()->reloadData();
  if (!categoryList_ || categoryList_->empty()) return;
  categoryModel_ = categoryList_->front();
  selectionList()->setSelectedIndex(0);
  list_.restart();
}

// The category, the page number and the fixed video type make up the request. The member pointer
// tells the shared paging helper which accessor of the finished request yields the rows for list_.
void OnlineTrainingVC::loadVideoListWithCategoryId(const std::string& categoryId, const VideoList::Page& page) {
  ContentPaging::load(*this, list_, page, std::make_shared<GetVideoListAPI>(categoryId, page.number, kVideoType),
                      &GetVideoListAPI::videoList, videoCollectionView());
}

// The id goes out as decimal text, so 42 becomes "42". The detail screen is created only once the
// answer is in and gets its data before the push. If the controller is no longer in a navigation
// stack by then, the result is dropped.
void OnlineTrainingVC::openVideo(long long videoId) {
  road(*this, std::make_shared<GetVideoDetailApi>(kit::format("%lld", videoId)))
      .progress("加载中...")
      .failureMessage("")
      .onDone([](OnlineTrainingVC& self, GetVideoDetailApi& api) {
        auto navigation = self.navigationController();
        if (!navigation) return;
        auto detail = std::make_shared<VideoDetailVC>();
        detail->setDict(api.result());
        navigation->pushViewController(detail, true);
      })
      .start();
}

// --- Tab strip --------------------------------------------------------------------------

std::size_t OnlineTrainingVC::numberOfItemsInTabStrip(kit::TabStrip&) {
  return categoryList_ ? categoryList_->size() : 0;
}

std::string OnlineTrainingVC::tabStripTitleForItemAtIndex(kit::TabStrip&, std::size_t index) {
  if (!categoryList_ || index >= categoryList_->size()) return "";
  return (*categoryList_)[index].name;
}

// An index outside the list is ignored and leaves the current category and rows alone. The
// category must change before the restart, or the loader would request the previous tab's videos
// again.
void OnlineTrainingVC::tabStripDidSelectItemAtIndex(kit::TabStrip&, std::size_t index) {
  if (!categoryList_ || index >= categoryList_->size()) return;
  categoryModel_ = (*categoryList_)[index];
  list_.restart();
}

// --- Grid -------------------------------------------------------------------------------

long OnlineTrainingVC::collectionViewNumberOfItemsInSection(kit::CollectionView&, long) {
  return static_cast<long>(list_.rows().size());
}

std::shared_ptr<kit::CollectionViewCell> OnlineTrainingVC::collectionViewCellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCell<VideoCollectionViewCell>(VideoCollectionViewCell::kReuseIdentifier,
                                                                          indexPath);
  if (!cell) return std::make_shared<VideoCollectionViewCell>();
  const auto& rows = list_.rows();
  // The row is signed, so a negative value is ruled out before the cast to an unsigned index. A
  // row past the end, for instance row 10 when 10 videos are held, gets the cell without new
  // content.
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows.size()) return cell;
  const VideoModel& video = rows[static_cast<std::size_t>(indexPath.row)];
  cell->titleLabel()->setText(video.title);
  cell->dateLabel()->setText("时间：" + video.createdAt);
  kit::ImageLoader::shared().setImageWithURL(cell->videoImageView(), video.pic);
  return cell;
}

void OnlineTrainingVC::collectionViewDidSelectItemAtIndexPath(kit::CollectionView&, const kit::IndexPath& indexPath) {
  const auto& rows = list_.rows();
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows.size()) return;
  openVideo(rows[static_cast<std::size_t>(indexPath.row)].videoId);
}

// --- Views ------------------------------------------------------------------------------

const std::shared_ptr<kit::TabStrip>& OnlineTrainingVC::selectionList() {
  return lazy(selectionList_, [&] {
    auto strip = std::make_shared<kit::TabStrip>();
    ContentStyle::styleTabStrip(*strip);
    strip->setBottomTrimColor(kit::Color::lightGrayColor());
    // The controller owns the strip, so the strip refers back to it weakly; an owning reference
    // would form a cycle that keeps both alive. The grid is wired the same way.
    strip->setDataSource(kit::weakFrom(this));
    strip->setDelegate(kit::weakFrom(this));
    return strip;
  });
}

const std::shared_ptr<kit::CollectionView>& OnlineTrainingVC::videoCollectionView() {
  return lazy(videoCollectionView_, [&] {
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->setMinimumLineSpacing(1);
    layout->setMinimumInteritemSpacing(1);
    layout->setSectionInset(kit::EdgeInsets{5, 5, 5, 5});
    // Two cards have to fit in a row with the 5-point insets on both sides and the 1-point gap. At
    // a width of 320 each card is 154 wide, and 154 + 154 + 1 + 10 = 319, which leaves one point
    // to spare.
    layout->setItemSize(kit::Size{ScreenMetrics::width() / 2 - 6, kItemHeight});
    auto grid = std::make_shared<kit::CollectionView>(kit::Rect(), layout);
    grid->setBackgroundColor(kit::Color::clearColor());
    grid->setAlwaysBounceVertical(true);
    grid->registerClass<VideoCollectionViewCell>(VideoCollectionViewCell::kReuseIdentifier);
    grid->setDataSource(kit::weakFrom(this));
    grid->setDelegate(kit::weakFrom(this));
    // The category is looked up on every call instead of being captured, so one loader serves all
    // tabs. With no category chosen it sends 0.
    list_.setLoader([this](const VideoList::Page& page) {
      const long long categoryId = categoryModel_ ? categoryModel_->categoryId : 0;
      loadVideoListWithCategoryId(kit::format("%lld", categoryId), page);
    });
    list_.attach(kit::RefreshHeader::attach(grid, kit::RefreshStyle::ArrowAndStateText),
                 kit::RefreshFooter::attach(grid, kit::RefreshFooter::Trigger::Automatic));
    return grid;
  });
}

}  // namespace lz
