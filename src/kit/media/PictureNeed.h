#pragma once
// How many of a picture's pixels the views that show it need, counted in the window's pixels:
// every one of them, or as many as cover a box (a view that fills its bounds with the picture,
// stretched or cropped) or as reach a box (a view that fits the whole picture within its
// bounds), the picture's proportions kept. A picture is decoded and kept no larger than its
// need (ImageCodec::decodeFor), and a copy kept for one need serves another when it reaches
// it: a larger copy serves a smaller view, a smaller one never a larger view.
#include <algorithm>

namespace kit {

class PictureNeed {
 public:
  struct Pixels {
    int width = 0;
    int height = 0;
    bool operator==(const Pixels&) const = default;
  };

  // Every pixel (the default): a caller that saves the picture or searches it.
  static PictureNeed whole() { return PictureNeed(); }
  // As many as cover `width` x `height` pixels in both directions.
  static PictureNeed covering(int width, int height);
  // As many as reach `width` or `height` pixels, the other side within its bound.
  static PictureNeed fitting(int width, int height);

  bool isWhole() const { return whole_; }
  // What serves both this need and `other`. Boxes of two fitting needs of other proportions
  // join into one as large as both, which asks more pixels than either needs, never fewer.
  PictureNeed joined(const PictureNeed& other) const;
  // The size a picture of `source` pixels is kept at: its own when it has no more pixels than
  // the need asks, else the least of its proportions that meets the need (sides rounded up).
  Pixels keptSize(Pixels source) const;
  // Whether a copy of `copy` pixels, made for some need of the picture, serves this one: its
  // sides reach the boxes. A copy of every pixel serves any need whatever its size.
  bool isReachedBy(Pixels copy) const;
  // The longest side of its boxes: a JPEG decoded at a reduced size whose shorter side keeps
  // this many pixels has no fewer than the need asks (0 for a whole need).
  int longestSide() const { return std::max({cover_.width, cover_.height, fit_.width, fit_.height}); }

  bool operator==(const PictureNeed&) const = default;

 private:
  bool whole_ = true;
  Pixels cover_;
  Pixels fit_;
};

}  // namespace kit
