/*
 * Places the sections one after another with a single cursor that runs in the scroll direction:
 * header, leading inset, lines of items, trailing inset, footer. Items collect in a line until the
 * next one would not fit, then the line is placed and the cursor moves past it. Each prepare call
 * rebuilds the attribute lists and the content size, so readers see the results of the last call.
 */
#include "kit/ui/CollectionViewFlowLayout.h"

#include "kit/ui/CollectionView.h"

#include <algorithm>

namespace kit {

void CollectionViewFlowLayout::prepare(CollectionView& collectionView) {
  items_.clear();
  headers_.clear();
  footers_.clear();
  // The cast gives null when there is no delegate or it is not a flow-layout one; the stored
  // settings then apply to every section.
  auto d = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(collectionView.delegate());
  const bool vertical = direction_ == CollectionViewScrollDirection::Vertical;
  const Size bounds = collectionView.bounds().size;
  // Along: the direction items flow in within a line; across: the direction lines stack in.
  const double lineLength = vertical ? bounds.width : bounds.height;
  double cursor = 0;  // across, where the next section starts
  const long sections = collectionView.numberOfSections();
  for (long s = 0; s < sections; ++s) {
    const EdgeInsets inset = d ? d->collectionViewLayoutInsetForSectionAtIndex(collectionView, *this, s) : sectionInset_;
    const double lineGap = d ? d->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(collectionView, *this, s) : lineSpacing_;
    const double itemGap =
        d ? d->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(collectionView, *this, s) : interitemSpacing_;
    const Size header = d ? d->collectionViewLayoutReferenceSizeForHeaderInSection(collectionView, *this, s) : headerSize_;
    const Size footer = d ? d->collectionViewLayoutReferenceSizeForFooterInSection(collectionView, *this, s) : footerSize_;
    const double headerDepth = vertical ? header.height : header.width;
    if (headerDepth > 0) {
      headers_.push_back({IndexPath{s, 0}, vertical ? Rect(0, cursor, bounds.width, headerDepth)
                                                    : Rect(cursor, 0, headerDepth, bounds.height)});
    }
    cursor += headerDepth + (vertical ? inset.top : inset.left);
    const double start = vertical ? inset.left : inset.top;
    const double end = lineLength - (vertical ? inset.right : inset.bottom);
    const long count = collectionView.numberOfItemsInSection(s);
    std::vector<std::pair<IndexPath, Size>> line;
    double lineUsed = 0;
    // Places the collected line and empties it. With start 10 and end 310 the room is 300; three
    // items 80 wide total 240, so the gap is 30 and they sit at 10, 120 and 230, the last ending
    // at 310.
    auto flush = [&] {
      if (line.empty()) return;
      double depth = 0;
      double total = 0;
      for (auto& [path, size] : line) {
        depth = std::max(depth, vertical ? size.height : size.width);
        total += vertical ? size.width : size.height;
      }
      const double room = std::max(0.0, end - start);
      // The minimum item spacing only decides how many items fit; the gap used here comes from the
      // leftover room. A lone item takes the other branch, which avoids dividing by zero.
      double gap = line.size() > 1 ? (room - total) / static_cast<double>(line.size() - 1) : 0;
      double along = line.size() > 1 ? start : start + (room - total) / 2;
      for (auto& [path, size] : line) {
        const double itemAlong = vertical ? size.width : size.height;
        const double itemAcross = vertical ? size.height : size.width;
        // Items smaller than the deepest one are centred in the line: 40 in a depth of 60 is
        // shifted by 10.
        const double offsetAcross = cursor + (depth - itemAcross) / 2;
        items_.push_back({path, vertical ? Rect(along, offsetAcross, size.width, size.height)
                                         : Rect(offsetAcross, along, size.width, size.height)});
        along += itemAlong + gap;
      }
      cursor += depth;
      line.clear();
      lineUsed = 0;
    };
    for (long i = 0; i < count; ++i) {
      const IndexPath path{s, i};
      const Size size = d ? d->collectionViewLayoutSizeForItemAtIndexPath(collectionView, *this, path) : itemSize_;
      const double itemAlong = vertical ? size.width : size.height;
      const double needed = line.empty() ? itemAlong : lineUsed + itemGap + itemAlong;
      // An empty line accepts its first item however large, so no empty line is placed. The 0.001
      // absorbs floating-point error when items fill the line exactly.
      if (!line.empty() && start + needed > end + 0.001) {
        flush();
        cursor += lineGap;
      }
      lineUsed = line.empty() ? itemAlong : lineUsed + itemGap + itemAlong;
      line.emplace_back(path, size);
    }
    // The last line has no successor to trigger its placement; for an empty section this does
    // nothing.
    flush();
    cursor += vertical ? inset.bottom : inset.right;
    const double footerDepth = vertical ? footer.height : footer.width;
    if (footerDepth > 0) {
      footers_.push_back({IndexPath{s, 0}, vertical ? Rect(0, cursor, bounds.width, footerDepth)
                                                    : Rect(cursor, 0, footerDepth, bounds.height)});
    }
    cursor += footerDepth;
  }
  contentSize_ = vertical ? Size{bounds.width, cursor} : Size{cursor, bounds.height};
}

}  // namespace kit
