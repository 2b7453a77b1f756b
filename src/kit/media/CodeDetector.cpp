#include "kit/media/CodeDetector.h"

#include "kit/foundation/SharedLibrary.h"
#include "kit/media/CodeModuleInterface.h"
#include "kit/media/CodeReaderProcess.h"
#include "kit/media/ImageScaling.h"
#include "kit/media/PictureMemory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kit {

namespace {

struct TypeName {
  CodeType type;
  std::string_view name;
};

constexpr TypeName kTypeNames[] = {
    {CodeType::QR, "org.iso.QRCode"},
    {CodeType::EAN13, "org.gs1.EAN-13"},
    {CodeType::EAN8, "org.gs1.EAN-8"},
    {CodeType::Code128, "org.iso.Code128"},
};

// The code module's functions, loaded on the first picture read; null (said once on the
// error stream) when the module is missing or of another version.
const LanzhiCodeFunctions* codeFunctions() {
  static const LanzhiCodeFunctions* functions = [] {
    const SharedLibrary module = SharedLibrary::module(kCodeModuleFile);
    using Entry = const LanzhiCodeFunctions* (*)();
    const auto entry = reinterpret_cast<Entry>(module.symbol(kCodeModuleEntry));
    const LanzhiCodeFunctions* table = entry ? entry() : nullptr;
    if (table && table->version == kCodeFunctionsVersion) return table;
    std::fprintf(stderr, "lanzhi: codes cannot be read: the module %s could not be loaded: %s\n", kCodeModuleFile,
                 module.loaded() ? "it is of another version" : module.problem().c_str());
    return static_cast<const LanzhiCodeFunctions*>(nullptr);
  }();
  return functions;
}

void collectCode(void* context, int type, const char* text, std::size_t length, int x, int y, int width,
                 int height) {
  auto& found = *static_cast<std::vector<MetadataObject>*>(context);
  found.push_back(MetadataObject{static_cast<CodeType>(type), std::string(text, length), Rect(x, y, width, height)});
}

// The reader's own shrinking of a large picture (its one call searches these sizes too).
constexpr int kShrinksWhileLongerThan = 500;
constexpr int kShrinkFactor = 3;

// A code found in a still, with its corners as the reader gives them (the symbol's top left,
// top right, bottom right, bottom left), in the pixels of the size it was found at until it
// is scaled to the whole picture's.
struct StillCode {
  CodeType type;
  std::string text;
  std::array<int, 8> corners;

  int cornerX(int i) const { return corners[static_cast<std::size_t>(2 * i)]; }
  int cornerY(int i) const { return corners[static_cast<std::size_t>(2 * i + 1)]; }
};

// Whether `code` is `known` found again: the same kind and text, its centre inside the
// other's corners (the reader's rule for one code seen at two sizes).
bool isFoundAgain(const StillCode& known, const StillCode& code) {
  if (known.type != code.type || known.text != code.text) return false;
  const int centreX = (code.cornerX(0) + code.cornerX(1) + code.cornerX(2) + code.cornerX(3)) / 4;
  const int centreY = (code.cornerY(0) + code.cornerY(1) + code.cornerY(2) + code.cornerY(3)) / 4;
  int left = 0, right = 0;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    const std::int64_t cross =
        static_cast<std::int64_t>(centreX - known.cornerX(i)) * (known.cornerY(j) - known.cornerY(i)) -
        static_cast<std::int64_t>(centreY - known.cornerY(i)) * (known.cornerX(j) - known.cornerX(i));
    ++(cross < 0 ? left : right);
  }
  return left == 0 || right == 0;
}

bool isKnown(const std::vector<StillCode>& known, const StillCode& code) {
  return std::any_of(known.begin(), known.end(), [&](const StillCode& each) { return isFoundAgain(each, code); });
}

// The tiles along one side of `length` pixels, as (start, length): kTileSide long, starting
// every kTileSide - kTileOverlap pixels, the last one ending with the side (starts on the
// 8-pixel grid of the reader's threshold blocks); a side of at most kLongestUntiledSide is one.
std::vector<std::pair<int, int>> tilesAlong(int length) {
  constexpr int kSide = CodeDetector::kTileSide;
  if (length <= CodeDetector::kLongestUntiledSide) return {{0, length}};
  const int last = (length - kSide) / 8 * 8;
  std::vector<std::pair<int, int>> tiles;
  for (int start = 0; start < last; start += kSide - CodeDetector::kTileOverlap) tiles.emplace_back(start, kSide);
  tiles.emplace_back(last, length - last);
  return tiles;
}

struct Tile {
  int left;
  int top;
  int width;
  int height;
};

// About what one call of the reader on width x height pixels takes of the heap (the picture's
// brightness, its pyramid of smaller sizes, its black and white), at most what the heap keeps.
std::size_t readerWorkingBytes(int width, int height) {
  constexpr std::size_t kMost = std::size_t{32} << 20;
  return std::min(kMost, std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

StillCode stillCodeOf(const CodeReaderProcess::Code& code, int left, int top) {
  StillCode still{static_cast<CodeType>(code.type), code.text, {}};
  for (int i = 0; i < 4; ++i) {
    still.corners[static_cast<std::size_t>(2 * i)] = code.corners[static_cast<std::size_t>(2 * i)] + left;
    still.corners[static_cast<std::size_t>(2 * i + 1)] = code.corners[static_cast<std::size_t>(2 * i + 1)] + top;
  }
  return still;
}

MetadataObject metadataOf(const StillCode& code) {
  int minX = code.cornerX(0), maxX = minX, minY = code.cornerY(0), maxY = minY;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, code.cornerX(i));
    maxX = std::max(maxX, code.cornerX(i));
    minY = std::min(minY, code.cornerY(i));
    maxY = std::max(maxY, code.cornerY(i));
  }
  return MetadataObject{code.type, code.text, Rect(minX, minY, maxX - minX, maxY - minY)};
}

std::vector<Tile> tilesOf(int width, int height) {
  std::vector<Tile> tiles;
  const auto columns = tilesAlong(width);
  for (const auto& [top, tileHeight] : tilesAlong(height)) {
    for (const auto& [left, tileWidth] : columns) tiles.push_back({left, top, tileWidth, tileHeight});
  }
  return tiles;
}

// A size of the picture the search reads, in tiles; its corners are scaled by `factor` to the
// whole picture's pixels.
struct SizeToRead {
  std::vector<Tile> tiles;
  int factor;
};

constexpr std::uint32_t kQrOnly = 1u << static_cast<unsigned>(CodeType::QR);

// The steps of one size of the picture, its rows `rowBytes` apart from `offset` of the reader's
// memory: each one call of the reader on a tile of it. The first makes ready the memory the
// calls take, which the reader's process keeps for the next ones (see MemoryPages).
std::vector<CodeReaderProcess::Step> readingsOf(int rowBytes, std::uint64_t offset, const std::vector<Tile>& tiles) {
  std::vector<CodeReaderProcess::Step> readings;
  for (const Tile& tile : tiles) {
    CodeReaderProcess::Step step;
    step.kind = CodeReaderProcess::Step::Kind::Grey;
    step.offset = offset + static_cast<std::uint64_t>(tile.top) * static_cast<std::uint64_t>(rowBytes) +
                  static_cast<std::uint64_t>(tile.left);
    step.width = tile.width;
    step.height = tile.height;
    step.rowBytes = rowBytes;
    step.types = kQrOnly;
    step.prepareBytes = readings.empty() ? readerWorkingBytes(tile.width, tile.height) : 0;
    readings.push_back(step);
  }
  return readings;
}

std::size_t bytesOf(int width, int height) { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }

// The sides of the smaller sizes the one call searches, largest first: the picture shrunk by
// 3, 9, ... while its longer side is over 500 pixels.
std::vector<std::pair<int, int>> smallerSides(int width, int height) {
  std::vector<std::pair<int, int>> sides;
  for (int w = width, h = height; std::max(w, h) > kShrinksWhileLongerThan && std::min(w, h) >= kShrinkFactor;) {
    w /= kShrinkFactor;
    h /= kShrinkFactor;
    sides.emplace_back(w, h);
  }
  return sides;
}

// The brightness of sizes of the picture, in one memory for the reader's process, each read in
// tiles: the smaller sizes in the order they are added, then the whole picture, whose
// brightness is written in place.
class SizesForTheReader {
 public:
  explicit SizesForTheReader(std::size_t bytes) : memory_(bytes) {}

  void add(const GreyImage& size) {
    const auto offset = memory_.add(size.pixels.data(), size.width, size.height);
    if (!offset) {
      complete_ = false;
      return;
    }
    for (auto& step : readingsOf(size.width, *offset, tilesOf(size.width, size.height))) steps_.push_back(step);
  }
  // Takes room for the whole picture's brightness, read after every size added: what its rows
  // are handed to, top to bottom (refused when there is no room or they cannot be written).
  ImageScaling::RowsPassedOn wholeWriter(int width, int height) {
    const auto offset = memory_.take(bytesOf(width, height));
    if (offset) whole_ = readingsOf(width, *offset, tilesOf(width, height));
    return [this, next = offset, written = std::uint64_t{0}](const std::uint8_t* rows, std::size_t bytes) mutable {
      const bool wrote = next && memory_.write(*next + written, rows, bytes);
      written += bytes;
      if (!wrote) complete_ = false;
      return wrote;
    };
  }
  // The memory to hand over (-1 when it could not be made) and the steps on it.
  int memory() { return complete_ && memory_.valid() ? memory_.seal() : -1; }
  std::vector<CodeReaderProcess::Step> steps() const {
    auto steps = steps_;
    steps.insert(steps.end(), whole_.begin(), whole_.end());
    return steps;
  }

 private:
  PictureMemory memory_;
  std::vector<CodeReaderProcess::Step> steps_;
  std::vector<CodeReaderProcess::Step> whole_;
  bool complete_ = true;
};

// The search of one still in steps (see CodeDetector.h).
class StillCodeSearch {
 public:
  StillCodeSearch(WorkBudget& budget, const std::function<void()>& afterStep) : budget_(budget), afterStep_(afterStep) {}

  int steps() const { return steps_; }
  std::uint64_t pixelsRead() const { return pixelsRead_; }
  std::chrono::nanoseconds readerCpu() const { return readerCpu_; }
  std::chrono::nanoseconds readerCpuAfterStop() const { return readerCpuAfterStop_; }

  // The codes of one size of the picture, by tiles, each the next step of `reader`; nothing
  // when the budget ended the search or a tile could not be read. In the reader's order: top
  // to bottom by their top left corners, then left to right.
  std::optional<std::vector<StillCode>> read(const SizeToRead& size, CodeReaderProcess& reader) {
    const auto cpuBefore = reader.cpuUsed();
    const auto noteCpu = [&] {
      readerCpu_ += reader.cpuUsed() - cpuBefore;
      readerCpuAfterStop_ = std::max(readerCpuAfterStop_, reader.cpuAfterStop());
    };
    std::vector<StillCode> codes;
    for (const Tile& tile : size.tiles) {
      const auto found = budget_.ok() ? reader.next(budget_) : std::nullopt;
      if (!found || reader.couldNotRead()) {
        noteCpu();
        return std::nullopt;
      }
      ++steps_;
      pixelsRead_ += static_cast<std::uint64_t>(tile.width) * static_cast<std::uint64_t>(tile.height);
      if (afterStep_) afterStep_();
      for (const auto& each : *found) {
        StillCode code = stillCodeOf(each, tile.left, tile.top);
        if (!isKnown(codes, code)) codes.push_back(std::move(code));
      }
    }
    noteCpu();
    std::stable_sort(codes.begin(), codes.end(), [](const StillCode& a, const StillCode& b) {
      return a.cornerY(0) < b.cornerY(0) || (a.cornerY(0) == b.cornerY(0) && a.cornerX(0) < b.cornerX(0));
    });
    for (auto& code : codes) {
      for (int& value : code.corners) value *= size.factor;
    }
    return codes;
  }

 private:
  WorkBudget& budget_;
  const std::function<void()>& afterStep_;
  int steps_ = 0;
  std::uint64_t pixelsRead_ = 0;
  std::chrono::nanoseconds readerCpu_{0};
  std::chrono::nanoseconds readerCpuAfterStop_{0};
};


}  // namespace

std::string_view codeTypeName(CodeType type) {
  for (const auto& mapping : kTypeNames) {
    if (mapping.type == type) return mapping.name;
  }
  return {};
}

std::vector<MetadataObject> CodeDetector::detect(const Image& frame, const std::vector<CodeType>& types,
                                                 std::optional<Rect> region) {
  std::vector<MetadataObject> found;
  if (types.empty() || frame.pixelWidth() <= 0 || frame.pixelHeight() <= 0) return found;
  unsigned wanted = 0;
  for (CodeType type : types) wanted |= 1u << static_cast<unsigned>(type);

  int left = 0;
  int top = 0;
  int right = frame.pixelWidth();
  int bottom = frame.pixelHeight();
  if (region) {
    left = std::clamp(static_cast<int>(std::floor(region->minX())), 0, frame.pixelWidth());
    top = std::clamp(static_cast<int>(std::floor(region->minY())), 0, frame.pixelHeight());
    right = std::clamp(static_cast<int>(std::ceil(region->maxX())), left, frame.pixelWidth());
    bottom = std::clamp(static_cast<int>(std::ceil(region->maxY())), top, frame.pixelHeight());
    if (right - left <= 0 || bottom - top <= 0) return found;
  }
  const LanzhiCodeFunctions* functions = codeFunctions();
  if (!functions) return found;
  functions->read(frame.rgba().data(), frame.pixelWidth(), frame.pixelHeight(), left, top, right - left,
                  bottom - top, wanted, &collectCode, &found);
  return found;
}

CodeDetector::StillSearchOutcome CodeDetector::searchStill(const Image& still, StillSearch how, WorkBudget& budget,
                                                           const std::function<void()>& afterStep) {
  StillSearchOutcome outcome;
  // Ended before its course: by the budget, else because it could not run.
  const auto ended = [&](const StillCodeSearch* search) {
    outcome.verdict = budget.look();
    outcome.couldNotRun = outcome.verdict == WorkBudget::Verdict::Go;
    outcome.codes.clear();
    if (search) {
      outcome.steps = search->steps();
      outcome.pixelsRead = search->pixelsRead();
      outcome.readerCpu = search->readerCpu();
      outcome.readerCpuAfterStop = search->readerCpuAfterStop();
    }
    return outcome;
  };
  if (!budget.ok()) return ended(nullptr);
  const int width = still.pixelWidth();
  const int height = still.pixelHeight();
  if (width <= 0 || height <= 0) return outcome;
  if (static_cast<long long>(width) * height <= static_cast<long long>(kTileSide) * kTileSide) {
    // Read as a frame is, in one call, on its brightness.
    SizesForTheReader forTheReader(bytesOf(width, height));
    if (!ImageScaling::greyPassedOn(still, forTheReader.wholeWriter(width, height), &budget) || !budget.ok()) {
      return ended(nullptr);
    }
    const auto steps = forTheReader.steps();
    if (steps.empty()) return ended(nullptr);
    CodeReaderProcess::Step step = steps.front();
    step.kind = CodeReaderProcess::Step::Kind::GreyAsFrame;
    CodeReaderProcess reader(forTheReader.memory(), {step}, budget.left());
    const auto found = reader.next(budget);
    outcome.readerCpu = reader.cpuUsed();
    outcome.readerCpuAfterStop = reader.cpuAfterStop();
    if (!found || reader.couldNotRead()) return ended(nullptr);
    for (const auto& code : *found) outcome.codes.push_back(metadataOf(stillCodeOf(code, 0, 0)));
    outcome.steps = 1;
    outcome.pixelsRead = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (afterStep) afterStep();
    return outcome;
  }

  // The sizes in one request to the reader's process, smallest first, the whole picture last
  // (it is handed only the brightness it reads, never the picture itself). The whole picture's
  // brightness, when it is read for certain, is made first, handed over as it is made, and the
  // smaller sizes shrunk from it in the same pass; a search that may end before the whole
  // picture makes it only once it is read, for a request of its own.
  const auto sides = smallerSides(width, height);
  std::size_t smallerBytes = 0;
  for (const auto& [w, h] : sides) smallerBytes += bytesOf(w, h);
  const bool wholeNow = how == StillSearch::EveryCode;
  SizesForTheReader forTheReader(smallerBytes + (wholeNow ? bytesOf(width, height) : 0));
  std::vector<GreyImage> sizes;
  if (!sides.empty()) {
    auto third = wholeNow ? ImageScaling::greyPassedOn(still, kShrinkFactor, forTheReader.wholeWriter(width, height),
                                                       &budget)
                          : ImageScaling::grey(still, kShrinkFactor, &budget);
    if (!third) return ended(nullptr);
    sizes.push_back(std::move(*third));
  } else if (wholeNow && !ImageScaling::greyPassedOn(still, forTheReader.wholeWriter(width, height), &budget)) {
    return ended(nullptr);
  }
  // sizes[i] is the picture shrunk by 3^(i + 1), each shrunk from the one before.
  while (sizes.size() < sides.size()) {
    auto smaller = ImageScaling::shrunk(sizes.back(), kShrinkFactor, &budget);
    if (!smaller) return ended(nullptr);
    sizes.push_back(std::move(*smaller));
  }
  StillCodeSearch search(budget, afterStep);
  std::vector<std::vector<StillCode>> shown;  // what each size showed, in the order read
  const SizeToRead wholeSize{tilesOf(width, height), 1};
  {
    std::vector<SizeToRead> smaller;
    for (std::size_t i = sizes.size(); i-- > 0;) {
      // The reader scales a smaller size's corners by the whole width over that size's width.
      smaller.push_back({tilesOf(sizes[i].width, sizes[i].height), width / std::max(1, sizes[i].width)});
      forTheReader.add(sizes[i]);
    }
    if (!budget.ok()) return ended(&search);
    CodeReaderProcess reader(forTheReader.memory(), forTheReader.steps(), budget.left());
    for (const SizeToRead& size : smaller) {
      auto codes = search.read(size, reader);
      if (!codes) return ended(&search);
      shown.push_back(std::move(*codes));
      if (how == StillSearch::FirstSizeWithACode && !shown.back().empty()) break;
    }
    if (wholeNow) {
      auto codes = search.read(wholeSize, reader);
      if (!codes) return ended(&search);
      shown.push_back(std::move(*codes));
    }
  }
  const bool foundSmaller = std::any_of(shown.begin(), shown.end(), [](const auto& codes) { return !codes.empty(); });
  if (how == StillSearch::FirstSizeWithACode && !foundSmaller) {
    SizesForTheReader forTheReader(bytesOf(width, height));
    if (!ImageScaling::greyPassedOn(still, forTheReader.wholeWriter(width, height), &budget) || !budget.ok()) {
      return ended(&search);
    }
    CodeReaderProcess reader(forTheReader.memory(), forTheReader.steps(), budget.left());
    auto codes = search.read(wholeSize, reader);
    if (!codes) return ended(&search);
    shown.push_back(std::move(*codes));
  }
  // Listed as the one call lists them: each size's codes after those of the larger sizes,
  // leaving out a code a larger size showed already.
  std::vector<StillCode> listed;
  for (auto codes = shown.rbegin(); codes != shown.rend(); ++codes) {
    for (const auto& code : *codes) {
      if (!isKnown(listed, code)) listed.push_back(code);
    }
  }
  for (const auto& code : listed) outcome.codes.push_back(metadataOf(code));
  outcome.readerCpu = search.readerCpu();
  outcome.readerCpuAfterStop = search.readerCpuAfterStop();
  outcome.steps = search.steps();
  outcome.pixelsRead = search.pixelsRead();
  return outcome;
}

std::vector<MetadataObject> CodeDetector::detectQRCodes(const Image& still) {
  WorkBudget unlimited;
  return searchStill(still, StillSearch::EveryCode, unlimited).codes;
}

}  // namespace kit
