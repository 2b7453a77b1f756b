#pragma once
// Shows an image, fitted by the content mode. Its natural size is the image's size in
// points. The image can be set at any time, from anywhere on the main loop: a loader that
// fetches a picture from the network keeps a weak pointer and calls setImage when it has it.
// imageLoadKey lets such a loader tell whether the view still wants that picture (a reused
// cell may have asked for another one meanwhile), and imageLoadToken is let go once it does
// not (the key changed, or the view gone), so a download nobody waits for can be cancelled.
// pictureNeed tells such a loader how many pixels the view draws, so that it keeps no more.
#include "kit/foundation/WorkOwner.h"
#include "kit/media/Image.h"
#include "kit/media/PictureNeed.h"
#include "kit/ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace kit {

class ImageView : public View {
 public:
  ImageView();
  explicit ImageView(ImagePtr image);
  explicit ImageView(Rect frame);

  const ImagePtr& image() const { return image_; }
  void setImage(ImagePtr image);
  const ImagePtr& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(ImagePtr image) { highlightedImage_ = std::move(image); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

  const std::string& imageLoadKey() const { return imageLoadKey_; }
  void setImageLoadKey(std::string key) {
    if (key == imageLoadKey_) return;
    imageLoadKey_ = std::move(key);
    imageLoad_.dropAll();
    resizeWatch_ = nullptr;
  }
  std::stop_token imageLoadToken() const { return imageLoad_.token(); }

  // The pixels of a picture it draws, at the main screen's scale: as many as cover its bounds
  // when it fills them (scaled to fill, aspect fill), as reach them when it fits the picture
  // within them (aspect fit); every pixel when it draws a picture at the picture's own size
  // (the other content modes) or keeps pictures whole. Nothing while it has no size (not laid
  // out yet).
  std::optional<PictureNeed> pictureNeed() const;
  // Pictures loaded for it are kept whole: whoever saves or searches its picture needs every
  // pixel, whatever the view shows of it.
  void setKeepsWholePicture(bool whole) { keepsWholePicture_ = whole; }
  bool keepsWholePicture() const { return keepsWholePicture_; }
  // Called after a layout pass that changed its size, until its image load key changes: a
  // loader whose picture it shows looks then whether that picture still has pixels enough.
  void setResizeWatch(std::function<void()> watch) { resizeWatch_ = std::move(watch); }

  Size intrinsicContentSize() const override;
  void layoutSubviews() override;

 private:
  ImagePtr image_;
  ImagePtr highlightedImage_;
  bool highlighted_ = false;
  std::string imageLoadKey_;
  WorkOwner imageLoad_;
  bool keepsWholePicture_ = false;
  std::function<void()> resizeWatch_;
  Size laidOutSize_;
};

}  // namespace kit
