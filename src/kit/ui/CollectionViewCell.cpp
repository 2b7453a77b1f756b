/*
 * Stacks three layers in a cell, each sized to the cell's bounds: the plain background lowest, the
 * selected background over it, the content view on top. Selecting only shows or hides the middle
 * layer. A tap goes up the superview chain to the nearest CollectionView, which is handed the
 * cell.
 */
#include "kit/ui/CollectionViewCell.h"

#include "kit/ui/CollectionView.h"

#include <utility>

namespace kit {

CollectionViewCell::CollectionViewCell() {
  contentView_ = std::make_shared<View>();
  addSubview(contentView_);
}

CollectionViewCell::CollectionViewCell(Rect frame) : CollectionReusableView(frame) {
  contentView_ = std::make_shared<View>(bounds());
  addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  // Index 0 puts it beneath everything, so a selected background set earlier moves up to index 1.
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  if (selectedBackgroundView_) {
    insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
    // A view installed while the cell is already selected must show at once, without waiting for
    // setSelected.
    selectedBackgroundView_->setHidden(!selected_);
  }
  setNeedsLayout();
}

void CollectionViewCell::setSelected(bool selected) {
  selected_ = selected;
  if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!selected);
}

void CollectionViewCell::prepareForReuse() {
  CollectionReusableView::prepareForReuse();
  highlighted_ = false;
}

void CollectionViewCell::layoutSubviews() {
  CollectionReusableView::layoutSubviews();
  contentView_->setFrame(bounds());
  if (backgroundView_) backgroundView_->setFrame(bounds());
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds());
}

bool CollectionViewCell::handleTap(Point) {
  for (auto at = superview(); at; at = at->superview()) {
    if (auto collection = std::dynamic_pointer_cast<CollectionView>(at)) {
      collection->selectItemFromTap(*this);
      return true;
    }
  }
  // Outside a collection view the tap is reported as not handled.
  return false;
}

}  // namespace kit
