#pragma once
// Resampling pictures into other sizes: each target pixel takes the average of the source
// pixels it covers (at least the nearest one), so a large photo shrinks without aliasing and
// a small code grows with hard module edges. Given a budget, the work looks at it before each
// row it makes and ends when it says so.
#include "kit/foundation/Geometry.h"
#include "kit/foundation/WorkBudget.h"
#include "kit/media/GreyImage.h"
#include "kit/media/Image.h"

#include <functional>
#include <optional>

namespace kit {

class ImageScaling {
 public:
  // Draws all of `source` into the pixel rectangle `area` of `target` (clipped to the
  // target), replacing what was there. False when the budget ended it (part of it drawn).
  static bool drawInto(const Image& source, Image& target, const Rect& area, WorkBudget* budget = nullptr);
  // A picture of pixelWidth x pixelHeight pixels at `scale` that holds all of `source`
  // (squeezed or stretched to it), made within the budget; nullptr when the budget ended it.
  // The one way a picture is kept at the size it shows at (a page's picture, a photo on a
  // button or as an avatar), off the main loop, so the loop never averages the whole of it.
  static ImagePtr resized(const Image& source, int pixelWidth, int pixelHeight, double scale,
                          WorkBudget* budget = nullptr);
  // A side x side picture of the source's middle, scaled to fill it (the thumbnail crop);
  // nullptr when the budget ended it.
  static ImagePtr squareFill(const Image& source, int side, double scale = 1.0, WorkBudget* budget = nullptr);
  // The brightness of `source` (0.299 R + 0.587 G + 0.114 B of each pixel, in 1/1024ths and
  // rounded, alpha left out: as the code reader sees a colour picture), shrunk `factor` times:
  // each pixel the rounded mean of a factor x factor block, whole blocks only (the last
  // width % factor columns and height % factor rows are left out). Factor 1 is the brightness
  // as it is. Nothing when the budget ended it.
  static std::optional<GreyImage> grey(const Image& source, int factor, WorkBudget* budget = nullptr);
  // The brightness as it is, never held whole: handed on a few rows at a time, top to bottom,
  // to `passOn` (the rows next to one another; false ends the work). The first also makes it
  // shrunk `factor` (> 1) times, as grey() does, in the same pass. Nothing, or false, when the
  // budget or `passOn` ended it.
  using RowsPassedOn = std::function<bool(const std::uint8_t* rows, std::size_t bytes)>;
  static std::optional<GreyImage> greyPassedOn(const Image& source, int factor, const RowsPassedOn& passOn,
                                               WorkBudget* budget = nullptr);
  static bool greyPassedOn(const Image& source, const RowsPassedOn& passOn, WorkBudget* budget = nullptr);
  // The same shrinking of a grey picture.
  static std::optional<GreyImage> shrunk(const GreyImage& source, int factor, WorkBudget* budget = nullptr);
  // The largest rectangle of the source's proportions inside `bounds`, centred.
  static Rect fitted(Size source, const Rect& bounds);
};

}  // namespace kit
