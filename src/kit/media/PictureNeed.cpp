/*
 * Works out how small a copy of a picture may be. covering and fitting set one box each, and
 * joined takes the larger of each side. keptSize and isReachedBy then judge sizes against the
 * boxes, where a box of zeros asks nothing.
 */
#include "kit/media/PictureNeed.h"

#include <cmath>

namespace kit {

namespace {

// A side scaled by `factor`, rounded up: a product that should be whole but for the last bit
// of a double is not rounded past it.
int scaledSide(int side, double factor) {
  // 100 x 0.07 comes out as 7.000000000000001 and still gives 7; a thin side never falls to 0.
  return std::max(1, static_cast<int>(std::ceil(side * factor - 1e-9)));
}

}  // namespace

PictureNeed PictureNeed::covering(int width, int height) {
  PictureNeed need;
  need.whole_ = false;
  need.cover_ = {std::max(1, width), std::max(1, height)};
  return need;
}

PictureNeed PictureNeed::fitting(int width, int height) {
  PictureNeed need;
  need.whole_ = false;
  need.fit_ = {std::max(1, width), std::max(1, height)};
  return need;
}

PictureNeed PictureNeed::joined(const PictureNeed& other) const {
  if (whole_ || other.whole_) return whole();
  PictureNeed both;
  both.whole_ = false;
  both.cover_ = {std::max(cover_.width, other.cover_.width), std::max(cover_.height, other.cover_.height)};
  both.fit_ = {std::max(fit_.width, other.fit_.width), std::max(fit_.height, other.fit_.height)};
  return both;
}

PictureNeed::Pixels PictureNeed::keptSize(Pixels source) const {
  if (whole_ || source.width <= 0 || source.height <= 0) return source;
  const double wide = source.width;
  const double high = source.height;
  double factor = 0;
  // For 4000 x 3000, covering 200 x 200 takes the larger ratio, 200/3000, and keeps 267 x 200;
  // fitting takes the smaller, 200/4000, and keeps 200 x 150.
  if (cover_.width > 0) factor = std::max(cover_.width / wide, cover_.height / high);
  if (fit_.width > 0) factor = std::max(factor, std::min(fit_.width / wide, fit_.height / high));
  if (factor >= 1) return source;
  const Pixels kept{scaledSide(source.width, factor), scaledSide(source.height, factor)};
  // Rounding up can leave a side unshrunk: 1000 x 1 halved gives 500 x 1, so the source is kept.
  if (kept.width >= source.width || kept.height >= source.height) return source;
  return kept;
}

bool PictureNeed::isReachedBy(Pixels copy) const {
  if (whole_) return false;
  const bool covers = copy.width >= cover_.width && copy.height >= cover_.height;
  // One side is enough: 200 x 150 reaches a fit of 200 x 200.
  const bool fits = fit_.width == 0 || copy.width >= fit_.width || copy.height >= fit_.height;
  return covers && fits;
}

}  // namespace kit
