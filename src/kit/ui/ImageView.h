#pragma once
// Shows an image, fitted by the content mode. Its natural size is the image's size in
// points. The image can be set at any time, from anywhere on the main loop: a loader that
// fetches a picture from the network keeps a weak pointer and calls setImage when it has it.
// imageLoadKey lets such a loader tell whether the view still wants that picture (a reused
// cell may have asked for another one meanwhile), and imageLoadToken is let go once it does
// not (the key changed, or the view gone), so a download nobody waits for can be cancelled.
#include "kit/foundation/WorkOwner.h"
#include "kit/media/Image.h"
#include "kit/ui/View.h"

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
  }
  std::stop_token imageLoadToken() const { return imageLoad_.token(); }

  Size intrinsicContentSize() const override;

 private:
  ImagePtr image_;
  ImagePtr highlightedImage_;
  bool highlighted_ = false;
  std::string imageLoadKey_;
  WorkOwner imageLoad_;
};

}  // namespace kit
