/*
 * Keeps the shown image and works out the natural size and the number of pixels it calls for. A
 * new image invalidates the intrinsic size, while layoutSubviews reports a changed bounds size to
 * the resize watch, whose owner can then ask pictureNeed again.
 */
#include "kit/ui/ImageView.h"

#include "kit/ui/Screen.h"

#include <cmath>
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

std::optional<PictureNeed> ImageView::pictureNeed() const {
  const ContentMode mode = contentMode();
  const bool scales = mode == ContentMode::ScaleToFill || mode == ContentMode::Redraw ||
                      mode == ContentMode::ScaleAspectFill || mode == ContentMode::ScaleAspectFit;
  if (keepsWholePicture_ || !scales) return PictureNeed::whole();
  const Size size = bounds().size;
  // Tested after the whole-picture case, which needs no size, so that answer is there even before
  // layout.
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  const double scale = Screen::mainScreen().scale();
  // The small allowance absorbs rounding: 100.0000001 gives 100 pixels, not 101, while 100.2 still
  // gives 101.
  const int width = static_cast<int>(std::ceil(size.width * scale - 1e-6));
  const int height = static_cast<int>(std::ceil(size.height * scale - 1e-6));
  if (mode == ContentMode::ScaleAspectFit) return PictureNeed::fitting(width, height);
  return PictureNeed::covering(width, height);
}

void ImageView::layoutSubviews() {
  View::layoutSubviews();
  const Size size = bounds().size;
  if (size == laidOutSize_) return;
  // Stored before the call, so a layout pass the watch starts at the same size ends above.
  laidOutSize_ = size;
  if (resizeWatch_) resizeWatch_();
}

}  // namespace kit
