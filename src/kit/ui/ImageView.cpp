#include "kit/ui/ImageView.h"

#include <utility>

namespace kit {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(ImagePtr image) : image_(std::move(image)) {
  setUserInteractionEnabled(false);
  if (image_) setFrame(Rect(Point{}, image_->size()));
}

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

void ImageView::setImage(ImagePtr image) {
  if (image == image_) return;
  image_ = std::move(image);
  invalidateIntrinsicContentSize();
}

Size ImageView::intrinsicContentSize() const {
  if (!image_) return Size{kNoIntrinsicMetric, kNoIntrinsicMetric};
  return image_->size();
}

}  // namespace kit
