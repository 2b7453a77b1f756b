/*
 * Draws a view's picture through the context's image painter and adds to the digest what decides
 * that drawing. A view must pass paints() first, because the other two methods cast to ImageView
 * without a check.
 */
#include "kit/render/ImageViewPainter.h"

#include "kit/render/TabBarPainter.h"
#include "kit/ui/ImageView.h"

namespace kit {

bool ImageViewPainter::paints(const View& view) const { return dynamic_cast<const ImageView*>(&view) != nullptr; }

void ImageViewPainter::digest(const View& view, Digest& digest) const {
  const auto& imageView = static_cast<const ImageView&>(view);
  digest.add(static_cast<const void*>(imageView.image().get()));
  digest.add(static_cast<const void*>(imageView.highlightedImage().get())).add(imageView.isHighlighted());
  digest.add(static_cast<long>(imageView.contentMode()));
  if (auto tint = TabBarPainter::tintFor(imageView)) digest.add(*tint);
}

void ImageViewPainter::paintContent(PaintContext& context, View& view, const Presentation& shown) const {
  const auto& imageView = static_cast<const ImageView&>(view);
  // A highlighted view that has no highlighted picture keeps showing its normal one.
  const ImagePtr& image =
      imageView.isHighlighted() && imageView.highlightedImage() ? imageView.highlightedImage() : imageView.image();
  if (!image) return;
  context.images.draw(context.cairo, image, shown.bounds(), imageView.contentMode(), TabBarPainter::tintFor(imageView));
}

}  // namespace kit
