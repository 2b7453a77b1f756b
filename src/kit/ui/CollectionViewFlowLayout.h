#pragma once
// The grid layout of a collection view: items of a size (or of the size the delegate gives
// each) in lines, with spacings, section insets and header and footer sizes. Lines of more
// than one item spread their items over the line's width; a lone item sits in the middle.
#include "kit/foundation/Geometry.h"
#include "kit/ui/IndexPath.h"

#include <vector>

namespace kit {

class CollectionView;

enum class CollectionViewScrollDirection { Vertical, Horizontal };

class CollectionViewFlowLayout {
 public:
  struct Attributes {
    IndexPath indexPath;
    Rect frame;
  };

  Size itemSize() const { return itemSize_; }
  void setItemSize(Size size) { itemSize_ = size; }
  double minimumLineSpacing() const { return lineSpacing_; }
  void setMinimumLineSpacing(double spacing) { lineSpacing_ = spacing; }
  double minimumInteritemSpacing() const { return interitemSpacing_; }
  void setMinimumInteritemSpacing(double spacing) { interitemSpacing_ = spacing; }
  EdgeInsets sectionInset() const { return sectionInset_; }
  void setSectionInset(EdgeInsets insets) { sectionInset_ = insets; }
  Size headerReferenceSize() const { return headerSize_; }
  void setHeaderReferenceSize(Size size) { headerSize_ = size; }
  Size footerReferenceSize() const { return footerSize_; }
  void setFooterReferenceSize(Size size) { footerSize_ = size; }
  CollectionViewScrollDirection scrollDirection() const { return direction_; }
  void setScrollDirection(CollectionViewScrollDirection direction) { direction_ = direction; }

  // Lays out every item, header and footer of `collectionView` (asking its flow-layout
  // delegate where it has one).
  void prepare(CollectionView& collectionView);
  const std::vector<Attributes>& itemAttributes() const { return items_; }
  const std::vector<Attributes>& headerAttributes() const { return headers_; }
  const std::vector<Attributes>& footerAttributes() const { return footers_; }
  Size contentSize() const { return contentSize_; }

 private:
  Size itemSize_{50, 50};
  double lineSpacing_ = 10;
  double interitemSpacing_ = 10;
  EdgeInsets sectionInset_;
  Size headerSize_;
  Size footerSize_;
  CollectionViewScrollDirection direction_ = CollectionViewScrollDirection::Vertical;
  std::vector<Attributes> items_;
  std::vector<Attributes> headers_;
  std::vector<Attributes> footers_;
  Size contentSize_;
};

}  // namespace kit
