#include "kit/media/ImageScaling.h"

#include "kit/foundation/MemoryPages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kit {

namespace {

// The source pixels [first, last) along one axis that target pixel `at` of `count` covers
// when `sourceLength` source pixels starting at `sourceStart` spread over them.
std::pair<int, int> coveredSpan(int at, int count, double sourceStart, double sourceLength, int limit) {
  const double from = sourceStart + sourceLength * at / count;
  const double to = sourceStart + sourceLength * (at + 1) / count;
  int first = std::clamp(static_cast<int>(std::floor(from)), 0, limit - 1);
  int last = std::clamp(static_cast<int>(std::ceil(to)), first + 1, limit);
  return {first, last};
}

// Resamples the source rectangle (sx, sy, sw, sh) into the target rectangle of pixels
// (tx, ty, tw, th), which lies within the target, a target row at a time: the source rows it
// covers are summed column by column, then each target pixel takes the sums of its columns.
// The budget is looked at before each target row; false when it ended the work.
bool resample(const Image& source, double sx, double sy, double sw, double sh, Image& target, int tx, int ty, int tw,
              int th, WorkBudget* budget) {
  const std::uint8_t* in = source.rgba().data();
  Pixels& written = target.mutableRgba();
  std::uint8_t* out = written.data();
  const int sourceWidth = source.pixelWidth();
  std::vector<std::pair<int, int>> columns(static_cast<std::size_t>(tw));
  for (int x = 0; x < tw; ++x) columns[static_cast<std::size_t>(x)] = coveredSpan(x, tw, sx, sw, sourceWidth);
  const int firstColumn = columns.front().first;
  const int lastColumn = columns.back().second;
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(lastColumn - firstColumn) * 4);
  for (int y = 0; y < th; ++y) {
    if (budget != nullptr && !budget->ok()) return false;
    const auto [rowFirst, rowLast] = coveredSpan(y, th, sy, sh, source.pixelHeight());
    std::fill(sums.begin(), sums.end(), std::uint64_t{0});
    for (int row = rowFirst; row < rowLast; ++row) {
      const std::uint8_t* pixel = in + (static_cast<std::size_t>(row) * sourceWidth + firstColumn) * 4;
      std::uint64_t* sum = sums.data();
      for (std::size_t i = 0, n = sums.size(); i < n; ++i) sum[i] += pixel[i];
    }
    const std::size_t rowBegins = (static_cast<std::size_t>(ty + y) * target.pixelWidth() + tx) * 4;
    written.prepareUpTo(rowBegins + static_cast<std::size_t>(tw) * 4);
    std::uint8_t* to = out + rowBegins;
    for (int x = 0; x < tw; ++x, to += 4) {
      const auto [columnFirst, columnLast] = columns[static_cast<std::size_t>(x)];
      std::uint64_t total[4] = {0, 0, 0, 0};
      for (int column = columnFirst; column < columnLast; ++column) {
        const std::uint64_t* sum = &sums[static_cast<std::size_t>(column - firstColumn) * 4];
        for (int c = 0; c < 4; ++c) total[c] += sum[c];
      }
      const std::uint64_t count = static_cast<std::uint64_t>(rowLast - rowFirst) * (columnLast - columnFirst);
      for (int c = 0; c < 4; ++c) to[c] = static_cast<std::uint8_t>(total[c] / count);
    }
  }
  return true;
}

// Adds each run of `factor` values to its sum. The pointers are said not to overlap, so the
// compiler may take many values at once (a byte written through a pointer it must otherwise
// assume can change anything).
void addBlocks(const std::uint8_t* __restrict values, int factor, std::uint32_t* __restrict sums, std::size_t count) {
  if (factor == 3) {
    for (std::size_t x = 0; x < count; ++x) sums[x] += values[3 * x] + values[3 * x + 1] + values[3 * x + 2];
    return;
  }
  for (std::size_t x = 0; x < count; ++x) {
    for (int column = 0; column < factor; ++column) sums[x] += *values++;
  }
}

// Row `y` of an RGBA picture `width` pixels wide as brightness: 0.299 R + 0.587 G + 0.114 B in
// 1/1024ths, rounded, as the code reader computes it.
void brightnessOfRow(const std::uint8_t* __restrict rgba, std::size_t width, int y, std::uint8_t* __restrict into) {
  const std::uint8_t* __restrict pixel = rgba + static_cast<std::size_t>(y) * width * 4;
  for (std::size_t x = 0; x < width; ++x) {
    const std::uint32_t r = pixel[4 * x];
    const std::uint32_t g = pixel[4 * x + 1];
    const std::uint32_t b = pixel[4 * x + 2];
    into[x] = static_cast<std::uint8_t>((306u * r + 601u * g + 117u * b + 0x200u) >> 10);
  }
}

// Memory written a row at a time is made ready a megabyte at a time as the rows come (a page
// at a time it costs the kernel a fault each; at once, the 64 MB of a large picture would cost
// as long as several rows without a look at the budget). `ready` bytes from `begin` are ready,
// `needed` are about to be written, `most` may be: how many are ready now.
std::size_t madeReadyAhead(std::uint8_t* begin, std::size_t ready, std::size_t needed, std::size_t most) {
  constexpr std::size_t kReadyAtOnce = std::size_t{1} << 20;
  while (needed > ready && ready < most) {
    const std::size_t next = std::min(most, ready + kReadyAtOnce);
    MemoryPages::prepare(begin + ready, next - ready);
    ready = next;
  }
  return ready;
}

// Shrinks a grey picture of `width` x `height` pixels `factor` times, by whole blocks, each
// pixel of the result the rounded mean of its block; `row(y, into)` writes row y of the
// picture into `width` values. Looks at the budget before each row it makes.
template <typename Row>
std::optional<GreyImage> shrinkBlocks(int width, int height, int factor, WorkBudget* budget, Row row) {
  if (factor < 1 || width < 0 || height < 0) return std::nullopt;
  GreyImage out;
  out.width = width / factor;
  out.height = height / factor;
  // Its memory is made ready as the rows are made (see madeReadyAhead).
  out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height);
  std::size_t ready = 0;
  const std::uint32_t area = static_cast<std::uint32_t>(factor) * static_cast<std::uint32_t>(factor);
  std::vector<std::uint8_t> values(static_cast<std::size_t>(width));
  std::vector<std::uint8_t> made(static_cast<std::size_t>(out.width));
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(out.width));
  for (int y = 0; y < out.height; ++y) {
    if (budget != nullptr && !budget->ok()) return std::nullopt;
    if (factor == 1) {
      row(y, made.data());
    } else {
      std::fill(sums.begin(), sums.end(), area / 2);
      for (int r = 0; r < factor; ++r) {
        row(y * factor + r, values.data());
        addBlocks(values.data(), factor, sums.data(), sums.size());
      }
      for (std::size_t x = 0; x < made.size(); ++x) made[x] = static_cast<std::uint8_t>(sums[x] / area);
    }
    ready = madeReadyAhead(out.pixels.data(), ready, out.pixels.size() + made.size(), out.pixels.capacity());
    out.pixels.insert(out.pixels.end(), made.begin(), made.end());
  }
  return out;
}

}  // namespace

std::optional<GreyImage> ImageScaling::grey(const Image& source, int factor, WorkBudget* budget) {
  const int width = source.pixelWidth();
  const std::uint8_t* rgba = source.rgba().data();
  return shrinkBlocks(width, source.pixelHeight(), factor, budget, [rgba, width](int y, std::uint8_t* into) {
    brightnessOfRow(rgba, static_cast<std::size_t>(width), y, into);
  });
}

namespace {

// Rows of brightness (of a picture at least a pixel wide) gathered and handed on a quarter of a
// megabyte at a time.
class RowsHandedOn {
 public:
  RowsHandedOn(int width, const ImageScaling::RowsPassedOn& passOn)
      : width_(static_cast<std::size_t>(width)),
        rows_(std::max<std::size_t>(1, (std::size_t{256} << 10) / width_)),
        buffer_(rows_ * width_),
        passOn_(passOn) {}
  // Where the next row is to be made; null once the rows handed on were refused.
  std::uint8_t* next() {
    if (held_ == rows_ && !handOn()) return nullptr;
    return buffer_.data() + held_++ * width_;
  }
  bool handOn() {
    if (refused_) return false;
    if (held_ > 0 && !passOn_(buffer_.data(), held_ * width_)) refused_ = true;
    held_ = 0;
    return !refused_;
  }

 private:
  std::size_t width_;
  std::size_t rows_;
  std::vector<std::uint8_t> buffer_;
  const ImageScaling::RowsPassedOn& passOn_;
  std::size_t held_ = 0;
  bool refused_ = false;
};

// The rows of `source` from `first` on as brightness, handed on; false when the budget or the
// receiver ended it.
bool handOnRows(const Image& source, int first, RowsHandedOn& rows, WorkBudget* budget) {
  const auto width = static_cast<std::size_t>(std::max(0, source.pixelWidth()));
  for (int y = first; y < source.pixelHeight(); ++y) {
    if (budget != nullptr && !budget->ok()) return false;
    std::uint8_t* row = rows.next();
    if (row == nullptr) return false;
    brightnessOfRow(source.rgba().data(), width, y, row);
  }
  return rows.handOn();
}

}  // namespace

std::optional<GreyImage> ImageScaling::greyPassedOn(const Image& source, int factor, const RowsPassedOn& passOn,
                                                    WorkBudget* budget) {
  const int width = source.pixelWidth();
  if (width <= 0 || source.pixelHeight() <= 0) return shrinkBlocks(0, 0, factor, budget, [](int, std::uint8_t*) {});
  const std::uint8_t* rgba = source.rgba().data();
  RowsHandedOn rows(width, passOn);
  bool refused = false;
  // The rows the shrinking takes are made where they are handed on from, then shrunk.
  auto shrunk = shrinkBlocks(width, source.pixelHeight(), factor, budget, [&](int y, std::uint8_t* into) {
    std::uint8_t* row = rows.next();
    if (row == nullptr) {
      refused = true;
      return;
    }
    brightnessOfRow(rgba, static_cast<std::size_t>(width), y, row);
    std::copy(row, row + width, into);
  });
  if (!shrunk || refused) return std::nullopt;
  // The last rows, which no whole block holds.
  const int shrinkingTook = factor > 0 ? source.pixelHeight() / factor * factor : 0;
  if (!handOnRows(source, shrinkingTook, rows, budget)) return std::nullopt;
  return shrunk;
}

bool ImageScaling::greyPassedOn(const Image& source, const RowsPassedOn& passOn, WorkBudget* budget) {
  if (source.pixelWidth() <= 0 || source.pixelHeight() <= 0) return true;
  RowsHandedOn rows(source.pixelWidth(), passOn);
  return handOnRows(source, 0, rows, budget);
}

std::optional<GreyImage> ImageScaling::shrunk(const GreyImage& source, int factor, WorkBudget* budget) {
  return shrinkBlocks(source.width, source.height, factor, budget, [&source](int y, std::uint8_t* into) {
    const std::uint8_t* row = source.pixels.data() + static_cast<std::size_t>(y) * source.width;
    std::copy(row, row + source.width, into);
  });
}

bool ImageScaling::drawInto(const Image& source, Image& target, const Rect& area, WorkBudget* budget) {
  if (source.pixelWidth() <= 0 || source.pixelHeight() <= 0 || area.width() <= 0 || area.height() <= 0) return true;
  const int left = static_cast<int>(std::lround(area.minX()));
  const int top = static_cast<int>(std::lround(area.minY()));
  const int width = std::max(1, static_cast<int>(std::lround(area.width())));
  const int height = std::max(1, static_cast<int>(std::lround(area.height())));
  // The part of the area inside the target, and the part of the source it shows.
  const int x0 = std::max(0, left);
  const int y0 = std::max(0, top);
  const int x1 = std::min(target.pixelWidth(), left + width);
  const int y1 = std::min(target.pixelHeight(), top + height);
  if (x1 <= x0 || y1 <= y0) return true;
  const double perX = static_cast<double>(source.pixelWidth()) / width;
  const double perY = static_cast<double>(source.pixelHeight()) / height;
  return resample(source, (x0 - left) * perX, (y0 - top) * perY, (x1 - x0) * perX, (y1 - y0) * perY, target, x0, y0,
                  x1 - x0, y1 - y0, budget);
}

ImagePtr ImageScaling::resized(const Image& source, int pixelWidth, int pixelHeight, double scale, WorkBudget* budget) {
  if (pixelWidth <= 0 || pixelHeight <= 0 || source.pixelWidth() <= 0 || source.pixelHeight() <= 0) return nullptr;
  auto made =
      std::make_shared<Image>(pixelWidth, pixelHeight, Pixels(std::size_t{4} * pixelWidth * pixelHeight), scale);
  if (!drawInto(source, *made, Rect(0, 0, pixelWidth, pixelHeight), budget)) return nullptr;
  return made;
}

ImagePtr ImageScaling::squareFill(const Image& source, int side, double scale, WorkBudget* budget) {
  if (side <= 0 || source.pixelWidth() <= 0 || source.pixelHeight() <= 0) return nullptr;
  auto square = std::make_shared<Image>(side, side, Pixels(static_cast<std::size_t>(side) * side * 4), scale);
  const double shorter = std::min(source.pixelWidth(), source.pixelHeight());
  const double sx = (source.pixelWidth() - shorter) / 2;
  const double sy = (source.pixelHeight() - shorter) / 2;
  if (!resample(source, sx, sy, shorter, shorter, *square, 0, 0, side, side, budget)) return nullptr;
  return square;
}

Rect ImageScaling::fitted(Size source, const Rect& bounds) {
  if (source.width <= 0 || source.height <= 0) return Rect(bounds.midX(), bounds.midY(), 0, 0);
  const double factor = std::min(bounds.width() / source.width, bounds.height() / source.height);
  const double width = source.width * factor;
  const double height = source.height * factor;
  return Rect(bounds.midX() - width / 2, bounds.midY() - height / 2, width, height);
}

}  // namespace kit
