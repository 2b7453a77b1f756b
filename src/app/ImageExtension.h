#pragma once
// Extensions of images: an image of one colour, a QR code of a text, and a few pixel
// treatments (box blur, circle with a border, grey).
#include "kit/media/Image.h"
#include "kit/ui/Color.h"

#include <string>

namespace lz::ext::image {

// One point square at the main screen's scale, filled with the colour (alpha kept).
kit::ImagePtr imageWithColor(const kit::Color& color);
// A QR code of the text, black modules on white with hard edges, `size` points wide for a
// square code. nullptr when the text cannot be encoded.
kit::ImagePtr createQRCodeWithSize(double size, const std::string& content);
// A box blur of `blur` (0..1; outside that range a fixed strength) with edges extended; the
// result is opaque.
kit::ImagePtr blurImage(const kit::ImagePtr& image, double blur);
// The image clipped to a circle over a filled circle of the border colour, on a canvas of the
// image's own size.
kit::ImagePtr circleImage(const kit::ImagePtr& image, const kit::Color& borderColor, double borderWidth);
// The image in grey levels, opaque (transparent parts turn black).
kit::ImagePtr grayscaleImage(const kit::ImagePtr& image);

}  // namespace lz::ext::image
