#pragma once
// A progressive grey JPEG of any size made of as many scans as asked, each scan tiny: after
// the one DC scan, every further scan sends the first AC coefficient of all blocks as runs of
// end-of-band codes (a few bytes for a million blocks), and each is a valid step of the
// progression. A decoder still visits every block in every scan, so the cost of reading such
// a file grows with width x height x scans while the file stays small: 2,000 scans of
// 8000 x 8000 pixels take about 300 KB.
#include "support/CraftedJpeg.h"

namespace lz::test {

class ManyScanJpeg {
 public:
  // `scans` counts every scan, the DC scan included (at least 1).
  static std::vector<std::uint8_t> make(int width, int height, int scans) {
    CraftedJpeg::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.scans.push_back({{0}, 0, 0, 0, 0});
    for (int scan = 1; scan < scans; ++scan) frame.scans.push_back({{0}, 1, 1, 0, 0});
    return CraftedJpeg::make(frame);
  }
};

}  // namespace lz::test
