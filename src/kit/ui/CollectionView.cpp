/*
 * Shows a large grid with just the cells that meet the visible bounds. reloadData empties the
 * screen and marks the layout stale; the next layoutSubviews prepares the flow layout, recycles
 * cells that left and asks the data source for those that came in. Recycled views wait in pools
 * until dequeue hands them out again. Selection is stored as index paths apart from the cells, so
 * it outlasts their recycling and is put back when an item returns.
 */
#include "kit/ui/CollectionView.h"

#include <algorithm>
#include <utility>

namespace kit {

// --- Protocol defaults ------------------------------------------------------------------

long CollectionViewDataSource::numberOfSectionsInCollectionView(CollectionView&) { return 1; }
std::shared_ptr<CollectionReusableView> CollectionViewDataSource::collectionViewViewForSupplementaryElementOfKindAtIndexPath(
    CollectionView&, const std::string&, const IndexPath&) {
  // Null means no view: layoutSubviews places nothing there and asks again on a later pass while
  // that header or footer is in view.
  return nullptr;
}

bool CollectionViewDelegate::collectionViewShouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
void CollectionViewDelegate::collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
void CollectionViewDelegate::collectionViewDidDeselectItemAtIndexPath(CollectionView&, const IndexPath&) {}
void CollectionViewDelegate::collectionViewWillDisplayCellForItemAtIndexPath(CollectionView&, CollectionViewCell&,
                                                                             const IndexPath&) {}

Size CollectionViewDelegateFlowLayout::collectionViewLayoutSizeForItemAtIndexPath(CollectionView&,
                                                                                  CollectionViewFlowLayout& layout,
                                                                                  const IndexPath&) {
  return layout.itemSize();
}
EdgeInsets CollectionViewDelegateFlowLayout::collectionViewLayoutInsetForSectionAtIndex(CollectionView&,
                                                                                        CollectionViewFlowLayout& layout,
                                                                                        long) {
  return layout.sectionInset();
}
double CollectionViewDelegateFlowLayout::collectionViewLayoutMinimumLineSpacingForSectionAtIndex(
    CollectionView&, CollectionViewFlowLayout& layout, long) {
  return layout.minimumLineSpacing();
}
double CollectionViewDelegateFlowLayout::collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(
    CollectionView&, CollectionViewFlowLayout& layout, long) {
  return layout.minimumInteritemSpacing();
}
Size CollectionViewDelegateFlowLayout::collectionViewLayoutReferenceSizeForHeaderInSection(
    CollectionView&, CollectionViewFlowLayout& layout, long) {
  return layout.headerReferenceSize();
}
Size CollectionViewDelegateFlowLayout::collectionViewLayoutReferenceSizeForFooterInSection(
    CollectionView&, CollectionViewFlowLayout& layout, long) {
  return layout.footerReferenceSize();
}

// --- Collection -------------------------------------------------------------------------

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {
  setBackgroundColor(Color::blackColor());
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  // The views on show came from the former source, so they are put away and the new one is asked
  // on the next layout.
  reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
  collectionDelegate_ = delegate;
  auto strong = delegate.lock();
  // The base class gets the same object under its own delegate type. The pointer made here shares
  // ownership with strong, so the weak reference lasts as long as the delegate itself and not just
  // until the end of this statement. A delegate that is already gone clears the base's reference
  // too.
  ScrollView::setDelegate(strong ? std::weak_ptr<ScrollViewDelegate>(std::shared_ptr<ScrollViewDelegate>(strong, strong.get()))
                                 : std::weak_ptr<ScrollViewDelegate>());
  // The delegate may supply item sizes and spacings, so frames worked out with the former one no
  // longer hold.
  reloadData();
}

void CollectionView::registerFactory(const std::string& kind, const std::string& reuseIdentifier, CellFactory factory) {
  // Registering an identifier again replaces its factory, but views already pooled under it are
  // still handed out first.
  factories_[{kind, reuseIdentifier}] = std::move(factory);
}

// Looks in the pool first, then asks the registered factory, then falls back to a plain view. An
// empty kind stands for cells.
std::shared_ptr<CollectionReusableView> CollectionView::dequeue(const std::string& kind,
                                                                const std::string& reuseIdentifier) {
  auto& pool = pool_[{kind, reuseIdentifier}];
  if (!pool.empty()) {
    auto view = pool.back();
    pool.pop_back();
    // Pooled views still carry their last item's content, so they are reset here; a newly made
    // view skips this.
    view->prepareForReuse();
    return view;
  }
  std::shared_ptr<CollectionReusableView> made;
  if (auto it = factories_.find({kind, reuseIdentifier}); it != factories_.end() && it->second) made = it->second();
  if (!made) made = kind.empty() ? std::make_shared<CollectionViewCell>() : std::make_shared<CollectionReusableView>();
  // recycle and reloadData file a view by this identifier, so without it the view would not return
  // to the pool it is asked for from.
  made->reuseIdentifier_ = reuseIdentifier;
  return made;
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& reuseIdentifier, const IndexPath&) {
  // A factory registered for cells may return a view that is not a cell. The cast then fails and a
  // plain cell takes its place, so callers get no null.
  auto cell = std::dynamic_pointer_cast<CollectionViewCell>(dequeue(std::string(), reuseIdentifier));
  if (!cell) {
    cell = std::make_shared<CollectionViewCell>();
    cell->reuseIdentifier_ = reuseIdentifier;
  }
  return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& reuseIdentifier, const IndexPath&) {
  return dequeue(kind, reuseIdentifier);
}

void CollectionView::recycle(const IndexPath& indexPath) {
  auto it = visible_.find(indexPath);
  if (it == visible_.end()) return;
  // Taken before the erase, which invalidates the iterator and drops the map's reference.
  auto cell = it->second;
  visible_.erase(it);
  cell->removeFromSuperview();
  pool_[{std::string(), cell->reuseIdentifier()}].push_back(cell);
}

void CollectionView::reloadData() {
  prepared_ = false;
  // The paths are copied first because recycle erases from visible_, which must not happen while
  // that map is being walked.
  std::vector<IndexPath> shown;
  for (const auto& [path, cell] : visible_) shown.push_back(path);
  for (const auto& path : shown) recycle(path);
  for (auto& [key, view] : supplementary_) {
    view->removeFromSuperview();
    pool_[{key.first, view->reuseIdentifier()}].push_back(view);
  }
  supplementary_.clear();
  setNeedsLayout();
}

void CollectionView::reloadSections(const std::set<long>&) { reloadData(); }

long CollectionView::numberOfSections() {
  auto source = dataSource();
  // No source, or a negative answer, counts as no sections.
  return source ? std::max(0L, source->numberOfSectionsInCollectionView(*this)) : 0;
}

long CollectionView::numberOfItemsInSection(long section) {
  auto source = dataSource();
  // A section out of range gives zero without the source being asked for its items.
  if (!source || section < 0 || section >= numberOfSections()) return 0;
  return std::max(0L, source->collectionViewNumberOfItemsInSection(*this, section));
}

void CollectionView::prepareLayout() {
  if (prepared_) return;
  // Set before the layout runs, so that a call coming back here during preparation returns at once
  // instead of starting over.
  prepared_ = true;
  layout_->prepare(*this);
  setContentSize(layout_->contentSize());
  notifyReloaded();
}

void CollectionView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // Must come before the item frames are read, since after a reload they still describe the former
  // data.
  prepareLayout();
  auto source = dataSource();
  const Rect visibleRect = bounds();
  // Frames that merely touch the edge do not count: with bounds from 100 to 500, an item ending at
  // 100 is out and one ending at 101 is in.
  auto inView = [&](const Rect& r) { return r.maxY() > visibleRect.minY() && r.minY() < visibleRect.maxY() &&
                                            r.maxX() > visibleRect.minX() && r.minX() < visibleRect.maxX(); };
  std::map<IndexPath, Rect> wanted;
  for (const auto& a : layout_->itemAttributes()) {
    if (inView(a.frame)) wanted.emplace(a.indexPath, a.frame);
  }
  // Collected first, for recycle changes visible_.
  std::vector<IndexPath> leaving;
  for (const auto& [path, cell] : visible_) {
    if (!wanted.count(path)) leaving.push_back(path);
  }
  // Leaving cells reach the pool before new ones are requested, so a row that scrolls out can
  // supply the cells for the row that scrolls in.
  for (const auto& path : leaving) recycle(path);
  if (!source) return;
  for (const auto& [path, frame] : wanted) {
    auto it = visible_.find(path);
    if (it == visible_.end()) {
      auto cell = source->collectionViewCellForItemAtIndexPath(*this, path);
      if (!cell) cell = std::make_shared<CollectionViewCell>();
      // A reused cell may still show the selection of its former item, so the flag is set either
      // way.
      cell->setSelected(selected_.count(path) != 0);
      it = visible_.emplace(path, cell).first;
      addSubview(cell);
      cell->setFrame(frame);
      if (auto d = delegate()) d->collectionViewWillDisplayCellForItemAtIndexPath(*this, *cell, path);
    }
    // Runs for new and old cells alike, so a frame changed during the delegate call above is set
    // back to the layout's.
    it->second->setFrame(frame);
  }
  // Headers and footers are requested when they first come into view and then stay until the next
  // reload; unlike cells they are not recycled on scrolling out.
  auto placeSupplementary = [&](const std::vector<CollectionViewFlowLayout::Attributes>& list, const char* kind) {
    for (const auto& a : list) {
      auto key = std::make_pair(std::string(kind), a.indexPath.section);
      auto it = supplementary_.find(key);
      if (it == supplementary_.end()) {
        if (!inView(a.frame)) continue;
        auto view = source->collectionViewViewForSupplementaryElementOfKindAtIndexPath(*this, kind, a.indexPath);
        if (!view) continue;
        it = supplementary_.emplace(key, view).first;
        addSubview(view);
      }
      it->second->setFrame(a.frame);
    }
  };
  placeSupplementary(layout_->headerAttributes(), kCollectionElementKindSectionHeader);
  placeSupplementary(layout_->footerAttributes(), kCollectionElementKindSectionFooter);
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) {
  auto it = visible_.find(indexPath);
  return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
  for (const auto& [path, shown] : visible_) {
    if (shown.get() == &cell) return path;
  }
  return std::nullopt;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
  // After a reload visible_ is empty until the next layout, so a pending one is run before the
  // cells are read.
  layoutIfNeeded();
  std::vector<std::shared_ptr<CollectionViewCell>> cells;
  for (const auto& [path, cell] : visible_) cells.push_back(cell);
  return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
  layoutIfNeeded();
  std::vector<IndexPath> paths;
  for (const auto& [path, cell] : visible_) paths.push_back(path);
  return paths;
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition, bool animated) {
  // After a reload the frames are stale, so they are prepared before the search. A path the layout
  // does not know scrolls nowhere.
  prepareLayout();
  for (const auto& a : layout_->itemAttributes()) {
    if (a.indexPath != indexPath) continue;
    // The item goes to the top as far as the scroll range allows: with a largest offset of 600, an
    // item at 900 stops at 600. The horizontal offset stays.
    Point target{contentOffset().x, std::clamp(a.frame.minY(), minimumContentOffset().y, maximumContentOffset().y)};
    setContentOffset(target, animated);
    return;
  }
}

void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath, bool animated,
                                           CollectionViewScrollPosition position) {
  if (!allowsMultipleSelection_) {
    // Walks a copy, because deselecting erases from selected_.
    for (const auto& path : std::set<IndexPath>(selected_)) {
      if (path != indexPath) deselectItemAtIndexPath(path, animated);
    }
  }
  // The item need not be on screen; its cell picks up the selection when layoutSubviews brings it
  // in.
  selected_.insert(indexPath);
  if (auto cell = cellForItemAtIndexPath(indexPath)) cell->setSelected(true);
  if (position != CollectionViewScrollPosition::None) scrollToItemAtIndexPath(indexPath, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool) {
  selected_.erase(indexPath);
  if (auto cell = cellForItemAtIndexPath(indexPath)) cell->setSelected(false);
}

void CollectionView::selectItemFromTap(const CollectionViewCell& cell) {
  if (!allowsSelection_) return;
  auto path = indexPathForCell(cell);
  if (!path) return;
  // A delegate may drop the last outside reference to the collection during these calls, so one is
  // held until the end. The collection must therefore be owned by a shared_ptr.
  auto keep = shared_from_this();
  auto d = delegate();
  // With multiple selection a second tap deselects. With single selection the item stays selected
  // and the delegate hears of it again.
  if (allowsMultipleSelection_ && selected_.count(*path)) {
    deselectItemAtIndexPath(*path, false);
    if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, *path);
    return;
  }
  // Asked before the old selection is cleared, so a refusal leaves it as it was.
  if (d && !d->collectionViewShouldSelectItemAtIndexPath(*this, *path)) return;
  if (!allowsMultipleSelection_) {
    // With item 1 selected, a tap on item 3 reports the deselection of 1 first and the selection
    // of 3 last.
    for (const auto& old : std::set<IndexPath>(selected_)) {
      if (old == *path) continue;
      deselectItemAtIndexPath(old, false);
      if (d) d->collectionViewDidDeselectItemAtIndexPath(*this, old);
    }
  }
  selected_.insert(*path);
  // Looked up again, since a delegate call above may have reloaded the collection and put another
  // cell, or none, at this path.
  if (auto shown = cellForItemAtIndexPath(*path)) shown->setSelected(true);
  if (d) d->collectionViewDidSelectItemAtIndexPath(*this, *path);
}

}  // namespace kit
