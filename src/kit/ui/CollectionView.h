/*
 * Connects a scrolling grid with the objects that feed and watch it. The collection shares
 * ownership of its layout but holds the data source and delegate weakly, so their owners must keep
 * them alive. Setting either one, or calling reloadData, just marks the frames stale;
 * layoutSubviews does the work later and fills the maps of views on show. The delegate types build
 * on one another, so a single object can serve scrolling, selection and sizing.
 */
#pragma once
// A grid of items in sections, laid out by a flow layout. The data source gives counts,
// cells and supplementary views (section headers and footers); the delegate hears of
// selection, and a delegate that is a CollectionViewDelegateFlowLayout gives sizes and
// spacings per item or section. Cells are reused: dequeue with the identifier a kind was
// registered under.
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/ScrollView.h"

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kit {

class CollectionView;

// These become std::string keys and are compared by their text, so a header or footer class must
// be registered and dequeued under the same kind that layoutSubviews passes to the data source.
inline constexpr const char* kCollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* kCollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

// Counts and frames are worked out once per reload, so the answers should stay the same until
// reloadData is called; data that changes in between no longer matches the frames.
class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual long numberOfSectionsInCollectionView(CollectionView& collectionView);
  // A negative count is taken as zero.
  virtual long collectionViewNumberOfItemsInSection(CollectionView& collectionView, long section) = 0;
  // Called while laying out, for items that come into view without a cell. A null answer is
  // replaced by a plain cell.
  virtual std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                                                   const IndexPath& indexPath) = 0;
  // The default returns null, which leaves the header or footer out.
  virtual std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
      CollectionView& collectionView, const std::string& kind, const IndexPath& indexPath);
};

class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  // Asked on a tap before anything changes; answering false keeps the present selection.
  virtual bool collectionViewShouldSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath);
  // By the time of this call the item is already in indexPathsForSelectedItems.
  virtual void collectionViewDidSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath);
  // Sent when a tap switches an item off in multiple selection, and for an item that a tap on
  // another one displaces in single selection.
  virtual void collectionViewDidDeselectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath);
  // The cell already has its frame, its selected flag and its place among the subviews.
  virtual void collectionViewWillDisplayCellForItemAtIndexPath(CollectionView& collectionView, CollectionViewCell& cell,
                                                               const IndexPath& indexPath);
};

// Defaults answer the layout's own values.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
 public:
  virtual Size collectionViewLayoutSizeForItemAtIndexPath(CollectionView& collectionView,
                                                          CollectionViewFlowLayout& layout, const IndexPath& indexPath);
  virtual EdgeInsets collectionViewLayoutInsetForSectionAtIndex(CollectionView& collectionView,
                                                                CollectionViewFlowLayout& layout, long section);
  virtual double collectionViewLayoutMinimumLineSpacingForSectionAtIndex(CollectionView& collectionView,
                                                                         CollectionViewFlowLayout& layout, long section);
  virtual double collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(CollectionView& collectionView,
                                                                              CollectionViewFlowLayout& layout,
                                                                              long section);
  virtual Size collectionViewLayoutReferenceSizeForHeaderInSection(CollectionView& collectionView,
                                                                   CollectionViewFlowLayout& layout, long section);
  virtual Size collectionViewLayoutReferenceSizeForFooterInSection(CollectionView& collectionView,
                                                                   CollectionViewFlowLayout& layout, long section);
};

// None makes selectItemAtIndexPath leave the scroll offset alone.
enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

class CollectionView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

  // A null layout is replaced by a default flow layout, so layout_ can be used without a check.
  CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout);

  const std::shared_ptr<CollectionViewFlowLayout>& collectionViewLayout() const { return layout_; }
  // Null once the source's owner has let it go; the returned pointer keeps it alive while the
  // caller works with it.
  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
  std::shared_ptr<CollectionViewDelegate> delegate() const { return collectionDelegate_.lock(); }
  void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
  bool allowsSelection() const { return allowsSelection_; }
  // Stops taps only; selectItemAtIndexPath still selects from code.
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  // Turning this off leaves the present selection as it is; the next selection reduces it to one
  // item.
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }

  // --- Reuse.
  template <class Cell>
  void registerClass(const std::string& reuseIdentifier) {
    // Cells are filed under the empty kind, which keeps them apart from a supplementary view with
    // the same identifier. Cell needs a default constructor and should derive from
    // CollectionViewCell, or dequeuing puts a plain cell in its place.
    registerFactory(std::string(), reuseIdentifier, [] { return std::make_shared<Cell>(); });
  }
  template <class View>
  void registerSupplementaryClass(const std::string& kind, const std::string& reuseIdentifier) {
    registerFactory(kind, reuseIdentifier, [] { return std::make_shared<View>(); });
  }
  void registerFactory(const std::string& kind, const std::string& reuseIdentifier, CellFactory factory);
  // Always a cell: from the pool (prepared for reuse), a registered kind, or a plain cell.
  std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& reuseIdentifier,
                                                                           const IndexPath& indexPath);
  template <class Cell>
  std::shared_ptr<Cell> dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath& indexPath) {
    // Null if the cell is of another type, for example a plain cell made because the identifier
    // was not registered.
    return std::dynamic_pointer_cast<Cell>(dequeueReusableCellWithReuseIdentifier(reuseIdentifier, indexPath));
  }
  // With nothing pooled or registered this gives a plain CollectionReusableView.
  std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(const std::string& kind,
                                                                               const std::string& reuseIdentifier,
                                                                               const IndexPath& indexPath);

  // --- Contents.
  void reloadData();
  // The set is not consulted; the whole collection reloads.
  void reloadSections(const std::set<long>& sections);
  long numberOfSections();
  long numberOfItemsInSection(long section);
  // Null for an item that has no cell on show. Unlike visibleCells, this does not run a pending
  // layout first.
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
  // Finds the cell by address among those on show, so a recycled cell has no path.
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleItems();
  void scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);

  // --- Selection. From code the delegate hears nothing; a tap asks and tells it.
  std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
  void selectItemAtIndexPath(const IndexPath& indexPath, bool animated, CollectionViewScrollPosition position);
  void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
  void selectItemFromTap(const CollectionViewCell& cell);

  void layoutSubviews() override;

 private:
  // Does its work once after a reload and returns at once until the next.
  void prepareLayout();
  void recycle(const IndexPath& indexPath);
  std::shared_ptr<CollectionReusableView> dequeue(const std::string& kind, const std::string& reuseIdentifier);

  std::shared_ptr<CollectionViewFlowLayout> layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> collectionDelegate_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  // False while the layout's frames are out of date; reloadData clears it and prepareLayout sets
  // it.
  bool prepared_ = false;
  std::map<std::pair<std::string, std::string>, CellFactory> factories_;  // (kind, identifier)
  // Views put away for reuse, under the same keys as factories_. They have been taken out of their
  // superview, and dequeue removes a view from here before handing it out.
  std::map<std::pair<std::string, std::string>, std::vector<std::shared_ptr<CollectionReusableView>>> pool_;
  // Cells on show by path; recycle takes a cell out of here before pooling it, so one cell does
  // not serve two items.
  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
  // Keyed by kind and section, so a section has at most one header and one footer.
  std::map<std::pair<std::string, long>, std::shared_ptr<CollectionReusableView>> supplementary_;
  // May name items that are scrolled out of view and have no cell.
  std::set<IndexPath> selected_;
};

}  // namespace kit
