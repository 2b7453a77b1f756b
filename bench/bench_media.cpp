// Encoding a 1024 x 1024 photo as JPEG (at the upload quality and at a high one), making and
// reading back the 1024-point QR code of an invitation card, and reading hostile pictures: an
// 8000 x 8000 progressive file of thousands of tiny scans, alone and as a folder whose
// thumbnails are made while the main loop turns; a usual progressive 8000 x 8000 file against
// the costliest the scan bound lets pass and a PNG whose stream runs on past its one row; and
// how soon a decode of the largest picture ends once it is asked to stop; an 8000 x 8000 still
// searched for codes in one call and in steps, and how soon its search ends once asked to
// stop. (Peak memory, which needs a process a case: bench/pictures/picture_cost.) Then the
// image picker opening on a folder of large photos in the desktop host, and handing one over;
// a 2400 x 1800 photo decoded whole, and ten such photos picked in a row as an avatar, with the
// process's resident memory after the first and the tenth; what 40 decoded 800 x 700 pictures
// hold resident against their pixels, what an 8000 x 8000 avatar adds where the profile tab
// shows it, and what sixty pictures through the memory cache leave; 100 decodes of a 600 x 500
// photo and 100 strings of 1.1 MB, with their page faults.
//
// The picker's benchmarks run the real desktop host at scale 2 on the real clock: on SDL's
// dummy video driver without DISPLAY, in a window on the display with it. They make their
// folder with the kit's own encoder (baseline files); LANZHI_BENCH_PHOTOS names another folder
// to open instead (say, one with progressive files). Run them on their own core, the decoding
// workers on others or on the same one:
//
//   taskset -c 2-4 build/release/bench/bench_media --benchmark_filter=Picker
//   taskset -c 2 build/release/bench/bench_media --benchmark_filter=Picker
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WorkOwner.h"
#include "kit/host/DesktopHost.h"
#include "kit/media/CodeDetector.h"
#include "kit/media/CodeReaderProcess.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PictureFile.h"
#include "kit/media/PngCodec.h"
#include "kit/media/QRCodeGenerator.h"
#include "kit/media/TestPictures.h"
#include "kit/media/ThumbnailLoader.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/PhotoGridCell.h"
#include "kit/ui/PhotoLibrary.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "net/ServerProcess.h"
#include "screen/PhotoSourceSheet.h"
#include "support/CraftedJpeg.h"
#include "support/CraftedPng.h"
#include "support/ManyScanJpeg.h"
#include "support/ScreenDriver.h"
#include "support/TestEnvironment.h"
#include "support/TestServer.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The thread's own processor time, in milliseconds: on a busy machine a turn's wall time also
// counts the time the thread waited for a processor.
double threadCpuMs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

kit::ImagePtr photo(int side) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * side + x) * 4];
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = static_cast<std::uint8_t>((x * y) >> 6);
      p[3] = 255;
    }
  }
  return std::make_shared<kit::Image>(side, side, std::move(pixels));
}

// Quality in ten-thousandths: 5 is 0.0005, the avatar and audit-photo upload; 9000 is 0.9, a high setting.
void BM_JpegEncode1024(benchmark::State& state) {
  auto image = photo(1024);
  const double quality = static_cast<double>(state.range(0)) / 10000.0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto data = kit::JpegCodec::encode(*image, quality);
    bytes = data.size();
    benchmark::DoNotOptimize(data.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_JpegEncode1024)->Arg(5)->Arg(9000)->Unit(benchmark::kMillisecond);

void BM_QRCode1024(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kit::QRCodeGenerator::createQRCode(1024, "INV-20260101-8866"));
}
BENCHMARK(BM_QRCode1024)->Unit(benchmark::kMillisecond);

void BM_DetectQRCode1024(benchmark::State& state) {
  auto code = kit::QRCodeGenerator::createQRCode(1024, "INV-20260101-8866");
  for (auto _ : state) benchmark::DoNotOptimize(kit::CodeDetector::detectQRCodes(*code));
}
BENCHMARK(BM_DetectQRCode1024)->Unit(benchmark::kMillisecond);

constexpr int kHostileSide = 8000;

// The thumbnail decode (at 1/8) of an 8000 x 8000 progressive JPEG of so many scans: ten is a
// usual progressive file, which decodes; the others are refused at the bounds.
void BM_ManyScanJpegThumbnail(benchmark::State& state) {
  const auto bytes = lz::test::ManyScanJpeg::make(kHostileSide, kHostileSide, static_cast<int>(state.range(0)));
  bool decoded = false;
  for (auto _ : state) {
    auto image = kit::JpegCodec::decodeReduced(bytes.data(), bytes.size(), 100);
    decoded = image != nullptr;
    benchmark::DoNotOptimize(image);
  }
  state.counters["file_kb"] = static_cast<double>(bytes.size()) / 1024.0;
  state.counters["decoded"] = decoded ? 1 : 0;
}
BENCHMARK(BM_ManyScanJpegThumbnail)->Arg(10)->Arg(2000)->Arg(20001)->Unit(benchmark::kMillisecond)->Iterations(3);

// A folder of eight such files of 2,000 scans made into thumbnails while the main loop turns:
// the longest turn of the loop (it must stay far below a frame's worth of time) and the time
// until every thumbnail has been refused.
void BM_HostileFolderThumbnailsWhileTheLoopTurns(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("lz-bench-hostile-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto bytes = lz::test::ManyScanJpeg::make(kHostileSide, kHostileSide, 2000);
  std::vector<std::string> paths;
  for (int i = 0; i < 8; ++i) {
    paths.push_back((folder / ("hostile" + std::to_string(i) + ".jpg")).string());
    std::ofstream(paths.back(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<std::streamsize>(bytes.size()));
  }
  using Clock = std::chrono::steady_clock;
  double longestTurnMs = 0;
  double longestTurnCpuMs = 0;
  for (auto _ : state) {
    auto loader = kit::ThumbnailLoader::create(180, 2);
    std::size_t ready = 0;
    loader->setReady([&](const std::string&) { ++ready; });
    for (const auto& path : paths) {
      struct stat status {};
      if (::stat(path.c_str(), &status) == 0) loader->request(kit::PhotoFile::of(path, path, status));
    }
    auto& loop = kit::RunLoop::main();
    while (ready < paths.size()) {
      const auto start = Clock::now();
      const double startCpu = threadCpuMs();
      loop.runOnce(0);  // no waiting: a turn's time is the work it did
      longestTurnMs = std::max(longestTurnMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      longestTurnCpuMs = std::max(longestTurnCpuMs, threadCpuMs() - startCpu);
    }
  }
  kit::DriveCalls::shared().settle();
  kit::BackgroundQueue::shared().settle();
  std::filesystem::remove_all(folder);
  state.counters["longest_turn_ms"] = longestTurnMs;
  state.counters["longest_turn_cpu_ms"] = longestTurnCpuMs;
}
BENCHMARK(BM_HostileFolderThumbnailsWhileTheLoopTurns)->Unit(benchmark::kMillisecond)->Iterations(1);

lz::test::CraftedJpeg::Frame colour8000(std::vector<lz::test::CraftedJpeg::Scan> scans) {
  lz::test::CraftedJpeg::Frame frame;
  frame.width = frame.height = kHostileSide;
  frame.components = 3;
  frame.scans = std::move(scans);
  return frame;
}

// The luma's refinement scans of the whole band, as many as the scan bound lets pass.
std::vector<lz::test::CraftedJpeg::Scan> refinementsWithinTheBound() {
  constexpr std::uint64_t kBlocks = (kHostileSide / 8) * (kHostileSide / 8);
  const std::uint64_t bound = kit::JpegCodec::scanCostBound(kHostileSide, kHostileSide);
  std::vector<lz::test::CraftedJpeg::Scan> scans = {{{0, 1, 2}, 0, 0, 0, 0}, {{0}, 1, 63, 0, 13}};
  std::uint64_t spent = kBlocks * (3 * kit::JpegCodec::kDcFirstCost + kit::JpegCodec::kAcFirstCost);
  for (int bit = 13; bit > 0 && spent + kBlocks * kit::JpegCodec::acRefinementCost(63) <= bound; --bit) {
    scans.push_back({{0}, 1, 63, bit, bit - 1});
    spent += kBlocks * kit::JpegCodec::acRefinementCost(63);
  }
  return scans;
}

// 0: the usual progressive file; 1: the costliest refinements the bound lets pass; 2: a 1 x 1
// PNG whose compressed stream runs on for 39 MB.
std::vector<std::uint8_t> costlyPicture(int which) {
  if (which == 0) return lz::test::CraftedJpeg::make(colour8000(lz::test::CraftedJpeg::usualProgression()));
  if (which == 1) return lz::test::CraftedJpeg::make(colour8000(refinementsWithinTheBound()));
  lz::test::CraftedPng::Options options;
  options.runOnBytes = std::size_t{39} << 20;
  return lz::test::CraftedPng::make(*kit::Image::filled(1, 1, 1, 2, 3), options);
}

void BM_CostlyPictureDecode(benchmark::State& state) {
  const auto bytes = costlyPicture(static_cast<int>(state.range(0)));
  bool decoded = false;
  for (auto _ : state) {
    auto image = kit::ImageCodec::decode(bytes);
    decoded = image != nullptr;
    benchmark::DoNotOptimize(image);
  }
  state.counters["file_kb"] = static_cast<double>(bytes.size()) / 1024.0;
  state.counters["decoded"] = decoded ? 1 : 0;
}
BENCHMARK(BM_CostlyPictureDecode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

// A decode of the usual 8000 x 8000 file (0), of a 16-bit interlaced PNG of as many pixels
// (1), of a 16 x 16 PNG after 1,000 colour profiles of 7.9 MB (2) or of a 1 x 1 PNG whose
// stream begins with 39 MB of empty blocks (3), asked to stop a quarter of a second in: the
// time from the request to its return (below 0 when it ended before).
void BM_StoppedDecode(benchmark::State& state) {
  std::vector<std::uint8_t> bytes;
  if (state.range(0) == 0) {
    bytes = costlyPicture(0);
  } else if (state.range(0) == 2) {
    lz::test::CraftedPng::Options options;
    options.profiles = 1000;
    bytes = lz::test::CraftedPng::make(*kit::Image::filled(16, 16, 1, 2, 3), options);
  } else if (state.range(0) == 3) {
    lz::test::CraftedPng::Options options;
    options.emptyBlockBytes = std::size_t{39} << 20;
    bytes = lz::test::CraftedPng::make(*kit::Image::filled(1, 1, 1, 2, 3), options);
  } else {
    lz::test::CraftedPng::Options options;
    options.interlaced = true;
    options.sixteenBits = true;
    bytes = lz::test::CraftedPng::make(*kit::Image::filled(kHostileSide, kHostileSide, 0, 0, 0, 0), options);
  }
  double longestMs = -1e9;
  for (auto _ : state) {
    std::stop_source stop;
    std::chrono::steady_clock::time_point ended;
    std::thread decoder([&] {
      benchmark::DoNotOptimize(kit::ImageCodec::decode(bytes, 1.0, stop.get_token()));
      ended = std::chrono::steady_clock::now();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const auto asked = std::chrono::steady_clock::now();
    stop.request_stop();
    decoder.join();
    longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(ended - asked).count());
  }
  state.counters["stop_to_return_ms"] = longestMs;
}
BENCHMARK(BM_StoppedDecode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

// --- Searching a large still for codes ----------------------------------------------------

// An 8000 x 8000 picture without a code (0), with a code of 1200 pixels in its middle, as a
// photo of a code is (1), or with a code of 21 modules of 4 pixels that only the whole picture
// shows (2).
kit::ImagePtr stillToSearch(int which) {
  constexpr int kSide = 8000;
  auto still = lz::test::gradient(kSide, kSide);
  if (which == 1) lz::test::drawCode(*still, "LZ3A7K2Q", 1200.0 / 29, kSide / 2.0, kSide / 2.0);
  if (which == 2) lz::test::drawCode(*still, "LZ3A7K2Q", 4, 3000, 5000);
  return still;
}

// The picture searched in one call of the reader, as the scanner did (0); in steps to the end
// (1); and in steps that end with the first size showing a code, as the scanner now does (2).
// The processor time of the steps' reader is its process's: reader_cpu_ms, a search's, to be
// added to the CPU column.
void BM_StillCodeSearch(benchmark::State& state) {
  const auto still = stillToSearch(static_cast<int>(state.range(0)));
  std::size_t found = 0;
  int steps = 0;
  double readerCpuMs = 0;
  for (auto _ : state) {
    if (state.range(1) == 0) {
      found = kit::CodeDetector::detect(*still, {kit::CodeType::QR}).size();
      steps = 1;
    } else {
      kit::WorkBudget budget;
      const auto outcome = kit::CodeDetector::searchStill(
          *still, state.range(1) == 1 ? kit::CodeDetector::StillSearch::EveryCode
                                      : kit::CodeDetector::StillSearch::FirstSizeWithACode,
          budget);
      found = outcome.codes.size();
      steps = outcome.steps;
      readerCpuMs = std::chrono::duration<double, std::milli>(outcome.readerCpu).count();
    }
  }
  state.counters["found"] = static_cast<double>(found);
  state.counters["steps"] = steps;
  state.counters["reader_cpu_ms"] = readerCpuMs;
}
BENCHMARK(BM_StillCodeSearch)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->Iterations(3);

// What a search for every code on `still`, asked to stop `afterMs` milliseconds in, gives: the
// time from the request to the search's return, and the processor time the reader's process
// used after the request (its end included).
struct StoppedSearch {
  double stopToReturnMs = 0;
  double readerCpuAfterStopMs = 0;
};
StoppedSearch searchStoppedAfter(const kit::Image& still, std::int64_t afterMs) {
  std::stop_source stop;
  std::chrono::steady_clock::time_point ended;
  kit::CodeDetector::StillSearchOutcome outcome;
  std::thread searcher([&] {
    kit::WorkBudget budget(stop.get_token());
    outcome = kit::CodeDetector::searchStill(still, kit::CodeDetector::StillSearch::EveryCode, budget);
    ended = std::chrono::steady_clock::now();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
  const auto asked = std::chrono::steady_clock::now();
  stop.request_stop();
  searcher.join();
  return {std::chrono::duration<double, std::milli>(ended - asked).count(),
          std::chrono::duration<double, std::milli>(outcome.readerCpuAfterStop).count()};
}

// Searches of `still` asked to stop so many milliseconds in: the longest of each figure over
// the runs.
void reportStoppedSearches(benchmark::State& state, const kit::Image& still) {
  StoppedSearch longest{-1e9, -1e9};
  for (auto _ : state) {
    const StoppedSearch run = searchStoppedAfter(still, state.range(0));
    longest.stopToReturnMs = std::max(longest.stopToReturnMs, run.stopToReturnMs);
    longest.readerCpuAfterStopMs = std::max(longest.readerCpuAfterStopMs, run.readerCpuAfterStopMs);
  }
  state.counters["stop_to_return_ms"] = longest.stopToReturnMs;
  state.counters["reader_cpu_after_stop_ms"] = longest.readerCpuAfterStopMs;
}

// The search in steps of the picture without a code, asked to stop so many milliseconds in
// (into the shrinking, the smaller sizes, the whole picture's brightness and its tiles).
void BM_StillCodeSearchStopped(benchmark::State& state) { reportStoppedSearches(state, *stillToSearch(0)); }
BENCHMARK(BM_StillCodeSearchStopped)
    ->Arg(10)->Arg(40)->Arg(80)->Arg(150)->Arg(250)->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The search in steps of a 2048 x 2048 picture full of finder-like squares (one call of the
// reader on a tile of it runs for minutes), asked to stop so many milliseconds in.
void BM_FinderSquaresSearchStopped(benchmark::State& state) {
  reportStoppedSearches(state, *lz::test::finderLikeSquares(2048));
}
BENCHMARK(BM_FinderSquaresSearchStopped)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The processor time of one search of a still in steps, the worker's and the reader's process's
// together (this program's and what the search measured of its reader): an 8000 x 8000 picture
// without a code (0), a photo whose code reads at a ninth (1, the search ending at the first
// size showing a code, as the scanner's does), a 3000 x 3000 picture without a code (2) and a
// 2048 x 2048 one (3); the pictures without a code of 8000 (4) and 3000 (5) searched as the
// scanner searches them. The reader's process is kept from one search to the next, so the first
// run also starts it: cpu_s is the least of the runs, first_cpu_s the first's, worker_s the
// worker's own share of the last, and faults that run's page faults in this program.
struct ProgramUsage {
  double seconds = 0;  // processor time
  double faults = 0;

  static ProgramUsage now() {
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    const auto seconds = [](const timeval& value) { return static_cast<double>(value.tv_sec) + value.tv_usec / 1e6; };
    return {seconds(self.ru_utime) + seconds(self.ru_stime), static_cast<double>(self.ru_minflt)};
  }
};

void BM_StillCodeSearchCpu(benchmark::State& state) {
  struct Case {
    int side;
    bool code;
    kit::CodeDetector::StillSearch how;
  };
  using enum kit::CodeDetector::StillSearch;
  constexpr Case kCases[] = {{8000, false, EveryCode}, {8000, true, FirstSizeWithACode}, {3000, false, EveryCode},
                             {2048, false, EveryCode}, {8000, false, FirstSizeWithACode},
                             {3000, false, FirstSizeWithACode}};
  const Case& c = kCases[state.range(0)];
  auto still = lz::test::gradient(c.side, c.side);
  if (c.code) lz::test::drawCode(*still, "LZ3A7K2Q", 1200.0 / 29, c.side / 2.0, c.side / 2.0);
  const auto how = c.how;
  kit::CodeReaderProcess::endKeptProcesses();
  double least = 1e9;
  double first = -1;
  double worker = 0;
  ProgramUsage used;
  std::size_t found = 0;
  for (auto _ : state) {
    const auto before = ProgramUsage::now();
    const auto workerBefore = kit::WorkBudget::threadCpuTime();
    kit::WorkBudget budget;
    const auto outcome = kit::CodeDetector::searchStill(*still, how, budget);
    found = outcome.codes.size();
    worker = std::chrono::duration<double>(kit::WorkBudget::threadCpuTime() - workerBefore).count();
    const auto after = ProgramUsage::now();
    used = {after.seconds - before.seconds + std::chrono::duration<double>(outcome.readerCpu).count(),
            after.faults - before.faults};
    least = std::min(least, used.seconds);
    if (first < 0) first = used.seconds;
  }
  state.counters["found"] = static_cast<double>(found);
  state.counters["cpu_s"] = least;
  state.counters["first_cpu_s"] = first;
  state.counters["worker_s"] = worker;
  state.counters["faults"] = used.faults;
}
BENCHMARK(BM_StillCodeSearchCpu)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same pictures read by the reader's one call in this program, as a frame is read (what
// the search in steps is measured against): 8000 x 8000 without a code (0), the photo whose
// code reads at a ninth (1), 3000 x 3000 (2) and 2048 x 2048 (3) without a code.
void BM_OneCallCodeSearchCpu(benchmark::State& state) {
  constexpr int kSides[] = {8000, 8000, 3000, 2048};
  const int side = kSides[state.range(0)];
  auto still = lz::test::gradient(side, side);
  if (state.range(0) == 1) lz::test::drawCode(*still, "LZ3A7K2Q", 1200.0 / 29, side / 2.0, side / 2.0);
  double least = 1e9;
  std::size_t found = 0;
  for (auto _ : state) {
    const auto before = ProgramUsage::now();
    found = kit::CodeDetector::detect(*still, {kit::CodeType::QR}).size();
    least = std::min(least, ProgramUsage::now().seconds - before.seconds);
  }
  state.counters["found"] = static_cast<double>(found);
  state.counters["cpu_s"] = least;
}
BENCHMARK(BM_OneCallCodeSearchCpu)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

// --- The image picker on a folder of large photos ------------------------------------------

// A photo-like picture: smooth shades with a grain, so that it compresses as a photo does
// rather than as a flat colour.
kit::ImagePtr largePhoto(int width, int height, int seed) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  std::uint32_t noise = 2463534242u + static_cast<std::uint32_t>(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      const int grain = static_cast<int>(noise & 31) - 16;
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(std::clamp(x * 255 / width + grain, 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp(y * 255 / height + grain, 0, 255));
      p[2] = static_cast<std::uint8_t>(std::clamp((seed * 37 + (x + y) / 16) % 256 + grain, 0, 255));
      p[3] = 255;
    }
  }
  return std::make_shared<kit::Image>(width, height, std::move(pixels));
}

// 56 photos of the sizes cameras and phones take, in a folder of the benchmark's own; or one
// photo of side x side pixels alone; or `count` photos of width x height pixels.
class LargePhotoFolder {
 public:
  static constexpr int kPhotos = 56;

  explicit LargePhotoFolder(int side = 0) {
    const char* given = std::getenv("LANZHI_BENCH_PHOTOS");
    if (side == 0 && given && *given) {
      path_ = given;
      return;
    }
    make("photos-" + std::to_string(side));
    if (side > 0) {
      write(0, side, side);
      return;
    }
    constexpr int kSizes[][2] = {{1200, 1600}, {1600, 1200}, {2448, 3264}, {3264, 2448},
                                 {3000, 4000}, {4000, 3000}, {2000, 1500}, {1536, 2048}};
    for (int i = 0; i < kPhotos; ++i) write(i, kSizes[i % std::size(kSizes)][0], kSizes[i % std::size(kSizes)][1]);
  }
  LargePhotoFolder(int width, int height, int count) {
    make("photos-" + std::to_string(width) + "x" + std::to_string(height));
    for (int i = 0; i < count; ++i) write(i, width, height);
  }
  ~LargePhotoFolder() {
    if (made_) std::filesystem::remove_all(path_);
  }
  LargePhotoFolder(const LargePhotoFolder&) = delete;
  LargePhotoFolder& operator=(const LargePhotoFolder&) = delete;

  std::string path() const { return path_.string(); }

 private:
  void make(const std::string& tag) {
    path_ = std::filesystem::temp_directory_path() / ("lz-bench-" + tag + "-" + std::to_string(::getpid()));
    made_ = true;
    std::filesystem::create_directories(path_);
  }
  void write(int index, int width, int height) {
    const auto bytes = kit::JpegCodec::encode(*largePhoto(width, height, index), 0.9);
    std::ofstream(path_ / ("IMG_" + std::to_string(1000 + index) + ".jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    malloc_trim(0);  // what making the photo freed, so that what the process holds after is the app's
  }

  std::filesystem::path path_;
  bool made_ = false;
};

// Hands the main loop a task every 2 ms from a thread of its own, as the display hands it
// input, and keeps the longest any of them waited to run: how long the loop stood still. The
// tasks share the record, so one still posted when the probe is gone refers to nothing gone.
class LoopProbe {
 public:
  LoopProbe()
      : poster_([this] {
          while (!done_) {
            const auto posted = std::chrono::steady_clock::now();
            kit::RunLoop::main().postFromAnyThread([longest = longestMs_, posted] {
              const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - posted).count();
              *longest = std::max(longest->load(), ms);
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
        }) {}
  ~LoopProbe() {
    done_ = true;
    poster_.join();
  }
  LoopProbe(const LoopProbe&) = delete;
  LoopProbe& operator=(const LoopProbe&) = delete;
  double longestMs() const { return *longestMs_; }
  void reset() { *longestMs_ = 0; }

 private:
  std::atomic<bool> done_{false};
  const std::shared_ptr<std::atomic<double>> longestMs_ = std::make_shared<std::atomic<double>>(0);
  std::thread poster_;
};

// Whether every cell the grid shows has its thumbnail or its problem.
bool gridFilled(const kit::ImagePickerController& picker) {
  for (const auto& cell : picker.gridView()->visibleCells()) {
    auto photo = std::dynamic_pointer_cast<kit::PhotoGridCell>(cell);
    if (photo && !photo->name().empty() && !photo->thumbnailView()->image() && photo->problemLabel()->text().empty()) {
      return false;
    }
  }
  return true;
}

// A page with an avatar that opens the picker, as the personal-data page does: the picker goes,
// and the photo picked, encoded and kept at the size the avatar shows it at on a worker,
// becomes its avatar (50 points, filled).
class AvatarScreen : public kit::ViewController, public kit::ImagePickerControllerDelegate {
 public:
  static constexpr double kSide = 50;
  void viewDidLoad() override {
    kit::ViewController::viewDidLoad();
    avatar_ = std::make_shared<kit::ImageView>(kit::Rect(20, 84, kSide, kSide));
    view()->addSubview(avatar_);
  }
  std::shared_ptr<kit::ImagePickerController> openPicker() {
    auto picker = std::make_shared<kit::ImagePickerController>();
    picker->setAllowsEditing(true);
    picker->setDelegate(std::dynamic_pointer_cast<AvatarScreen>(shared_from_this()));
    presentViewController(picker, true);
    return picker;
  }
  void imagePickerController(kit::ImagePickerController& picker, const kit::PickedMediaInfo& info) override {
    handedOver_ = std::chrono::steady_clock::now();
    picker.dismissViewControllerAnimated(true);
    work_.dropAll();
    lz::PhotoSourceSheet::encodeOffTheMainLoop(info.editedImage, {{kSide, kSide}, kScale}, lz::PhotoSourceSheet::Shows::Picked,
                                               work_.token(), [avatar = avatar_](lz::PhotoSourceSheet::Encoded encoded) {
                                                 avatar->setImage(encoded.shown);
                                               });
  }
  const kit::ImagePtr& avatar() const { return avatar_->image(); }
  // When the picker last handed a photo over.
  std::chrono::steady_clock::time_point handedOver() const { return handedOver_; }

 private:
  static constexpr double kScale = 2;  // the host's
  std::shared_ptr<kit::ImageView> avatar_;
  kit::WorkOwner work_;
  std::chrono::steady_clock::time_point handedOver_;
};

// Page faults the process has taken so far (minor: memory newly given or given again).
long minorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The longest the host kept the main loop from its next turn, over a stretch of turns.
struct Turns {
  double longestCpuMs = 0;  // the processor time of the longest turn
  double longestStallMs = 0;  // the longest a task handed to the loop waited to run
  double seconds = 0;
  std::size_t count = 0;
};

// The desktop host at scale 2 on the real clock (SDL's dummy driver without a display) over an
// avatar page, with `folder` as the photo library.
class PickerBench {
 public:
  explicit PickerBench(const std::string& folder) : environment_(lz::test::TestEnvironment::Time::Real) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    kit::Clock::useReal();
    kit::PhotoLibrary::setConfiguredFolder(folder);
    screen_ = std::make_shared<AvatarScreen>();
    driver_.show(screen_);
    host_ = std::make_unique<kit::DesktopHost>(std::static_pointer_cast<kit::Window>(driver_.window().shared_from_this()), 2);
  }
  // Opens the window and lets the page settle; false (the benchmark skipped) without a window.
  bool openFor(benchmark::State& state) {
    std::string problem;
    if (!host_->open(problem)) {
      state.SkipWithError(("no window: " + problem).c_str());
      return false;
    }
    settle();
    return true;
  }
  AvatarScreen& screen() { return *screen_; }

  // Turns the host until `done` (at most a minute); `act` runs at the start of the first turn,
  // as input applied in a turn does.
  Turns turnUntil(const std::function<void()>& act, const std::function<bool()>& done) {
    using Clock = std::chrono::steady_clock;
    Turns turns;
    probe_.reset();
    const auto start = Clock::now();
    do {
      const double cpu = threadCpuMs();
      if (turns.count == 0 && act) act();
      host_->turn(turns.count == 0 ? 0 : 1.0);
      turns.longestCpuMs = std::max(turns.longestCpuMs, threadCpuMs() - cpu);
      ++turns.count;
    } while (!done() && Clock::now() - start < std::chrono::seconds(60));
    turns.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    turns.longestStallMs = probe_.longestMs();
    return turns;
  }
  void settle() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    turnUntil(nullptr, [&] { return std::chrono::steady_clock::now() >= end; });
  }

 private:
  lz::test::TestEnvironment environment_;
  test::ScreenDriver driver_;
  std::shared_ptr<AvatarScreen> screen_;
  std::unique_ptr<kit::DesktopHost> host_;
  LoopProbe probe_;
};

void reportTurns(benchmark::State& state, const Turns& worst, double seconds) {
  state.counters["longest_turn_cpu_ms"] = worst.longestCpuMs;
  state.counters["longest_stall_ms"] = worst.longestStallMs;
  state.counters["seconds"] = seconds;
}

// The picker presented over the avatar page, as a tap on "从相册选择" presents it, and the host
// turned until its presentation is over and every thumbnail shown is in. Each round opens a new
// picker, which lists the folder and, the kept thumbnails forgotten, makes its thumbnails anew.
// At least the picker's rise is measured, however fast its grid fills.
constexpr auto kPresentationTime = std::chrono::milliseconds(500);

void pickerOpens(benchmark::State& state, const std::string& folder) {
  PickerBench bench(folder);
  if (!bench.openFor(state)) return;
  Turns worst;
  double seconds = 0;
  for (auto _ : state) {
    std::shared_ptr<kit::ImagePickerController> picker;
    const auto start = std::chrono::steady_clock::now();
    const Turns turns = bench.turnUntil([&] { picker = bench.screen().openPicker(); }, [&] {
      return std::chrono::steady_clock::now() - start > kPresentationTime &&
             kit::ImagePickerController::current() == picker && picker->isFolderListed() && gridFilled(*picker) &&
             kit::BackgroundQueue::shared().isIdle();
    });
    worst.longestCpuMs = std::max(worst.longestCpuMs, turns.longestCpuMs);
    worst.longestStallMs = std::max(worst.longestStallMs, turns.longestStallMs);
    seconds = std::max(seconds, turns.seconds);
    state.PauseTiming();
    picker->dismissViewControllerAnimated(false);
    bench.settle();
    kit::ImagePickerController::forgetKeptThumbnails();
    state.ResumeTiming();
  }
  reportTurns(state, worst, seconds);
}

void BM_PickerOpensOnLargePhotos(benchmark::State& state) {
  const LargePhotoFolder photos;
  pickerOpens(state, photos.path());
}
BENCHMARK(BM_PickerOpensOnLargePhotos)->Unit(benchmark::kMillisecond)->Iterations(3);

// A folder of 20,000 files named as pictures (empty, so each thumbnail is refused at once): what
// its listing costs.
void BM_PickerOpensOnAFolderOfManyFiles(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("lz-bench-many-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  for (int i = 0; i < 20000; ++i) std::ofstream(folder / ("IMG_" + std::to_string(100000 + i) + ".jpg"));
  pickerOpens(state, folder.string());
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PickerOpensOnAFolderOfManyFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

// A photo picked in the filled grid (as a tap picks it): read on a worker, handed over, shown
// as the page's avatar while the picker goes. The host is turned from the tap until the avatar
// shows it, and half a second more while the picker slides away; the slowest hand-over (the
// page has the photo) and avatar shown, in seconds from the tap, and the page faults of a pick. Arg 0: a photo of 4000 x 3000
// pixels among the 56; 1: one of 8000 x 8000, the largest the picker takes, alone.
void BM_PickerHandsOverALargePhoto(benchmark::State& state) {
  const bool largest = state.range(0) == 1;
  const LargePhotoFolder photos(largest ? 8000 : 0);
  PickerBench bench(photos.path());
  if (!bench.openFor(state)) return;
  Turns worst;
  double seconds = 0;
  double handOver = 0;  // the slowest, from the tap until the page has the photo
  double untilShown = 0;  // until its avatar shows it
  long faults = 0;  // the process's page faults from the tap on, the most of a round
  for (auto _ : state) {
    state.PauseTiming();
    std::shared_ptr<kit::ImagePickerController> picker;
    bench.turnUntil([&] { picker = bench.screen().openPicker(); }, [&] {
      return kit::ImagePickerController::current() == picker && picker->isFolderListed() && gridFilled(*picker) &&
             kit::BackgroundQueue::shared().isIdle();
    });
    // The largest photo of the folder the benchmark makes: its sixth, or its only one.
    const long index = largest ? 0 : std::min<long>(5, static_cast<long>(picker->pictureNames().size()) - 1);
    bench.screen().view()->layoutIfNeeded();
    state.ResumeTiming();
    const kit::ImagePtr before = bench.screen().avatar();
    std::optional<std::chrono::steady_clock::time_point> shown;
    const auto tapped = std::chrono::steady_clock::now();
    const long faultsBefore = minorFaults();
    const Turns turns = bench.turnUntil([&] { picker->pickPictureAt(index); }, [&] {
      if (!shown && bench.screen().avatar() != before) shown = std::chrono::steady_clock::now();
      return shown && std::chrono::steady_clock::now() - *shown > std::chrono::milliseconds(500);
    });
    handOver = std::max(handOver, std::chrono::duration<double>(bench.screen().handedOver() - tapped).count());
    untilShown = std::max(untilShown, std::chrono::duration<double>(*shown - tapped).count());
    faults = std::max(faults, minorFaults() - faultsBefore);
    worst.longestCpuMs = std::max(worst.longestCpuMs, turns.longestCpuMs);
    worst.longestStallMs = std::max(worst.longestStallMs, turns.longestStallMs);
    seconds = std::max(seconds, turns.seconds);
    state.PauseTiming();
    bench.settle();
    state.ResumeTiming();
  }
  reportTurns(state, worst, seconds);
  state.counters["handed_over_s"] = handOver;
  state.counters["shown_s"] = untilShown;
  state.counters["page_faults"] = static_cast<double>(faults);
}
BENCHMARK(BM_PickerHandsOverALargePhoto)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A 2400 x 1800 photo decoded whole, as a pick decodes it, again and again in one process: the
// thread's processor time for a decode and for letting go of its picture, the faults of its
// pixels' pages included (the least of the runs, as a busy machine only adds).
void BM_WholePhotoDecode(benchmark::State& state) {
  const auto file = kit::JpegCodec::encode(*largePhoto(2400, 1800, 0), 0.9);
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  double least = 1e9;
  for (auto _ : state) {
    const double before = threadCpuMs();
    auto picture = kit::PictureFile::decode(bytes);
    benchmark::DoNotOptimize(picture.image);
    picture = {};
    least = std::min(least, threadCpuMs() - before);
  }
  state.counters["least_cpu_ms"] = least;
}
BENCHMARK(BM_WholePhotoDecode)->Unit(benchmark::kMillisecond)->Iterations(20);

// A 600 x 500 photo decoded 100 times in a row, as a page of pictures decodes them: each
// picture's pixels (1.1 MB) come from the heap and go back to it. The time of the hundred, and
// the page faults they took.
void BM_HundredSmallPhotoDecodes(benchmark::State& state) {
  constexpr int kDecodes = 100;
  const auto file = kit::JpegCodec::encode(*largePhoto(600, 500, 5), 0.9);
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  long faults = 0;
  for (auto _ : state) {
    const long before = minorFaults();
    for (int i = 0; i < kDecodes; ++i) {
      auto picture = kit::PictureFile::decode(bytes);
      benchmark::DoNotOptimize(picture.image);
    }
    faults = minorFaults() - before;
  }
  state.counters["page_faults"] = static_cast<double>(faults);
}
BENCHMARK(BM_HundredSmallPhotoDecodes)->Unit(benchmark::kMillisecond)->Iterations(10);

// 100 strings of 1.1 MB made, written and let go in a row: what the heap costs a block of a few
// megabytes taken again and again.
void BM_HundredLargeStrings(benchmark::State& state) {
  constexpr int kStrings = 100;
  constexpr std::size_t kBytes = 1100u * 1024u;
  long faults = 0;
  for (auto _ : state) {
    const long before = minorFaults();
    for (int i = 0; i < kStrings; ++i) {
      std::string text(kBytes, static_cast<char>('a' + i % 26));
      benchmark::DoNotOptimize(text.data());
    }
    faults = minorFaults() - before;
  }
  state.counters["page_faults"] = static_cast<double>(faults);
}
BENCHMARK(BM_HundredLargeStrings)->Unit(benchmark::kMillisecond)->Iterations(10);

// The process's resident memory, in MB.
double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Ten 2400 x 1800 photos picked in a row as the avatar, each in a picker opened for it: the
// process's resident memory once the first pick shows and once the tenth does, the picker gone
// and the work done each time, and what the nine picks after the first added.
void BM_TenAvatarPicks(benchmark::State& state) {
  constexpr int kPicks = 10;
  const LargePhotoFolder photos(2400, 1800, kPicks);
  PickerBench bench(photos.path());
  if (!bench.openFor(state)) return;
  double afterOne = 0;
  double afterTen = 0;
  for (auto _ : state) {
    for (int pick = 0; pick < kPicks; ++pick) {
      std::shared_ptr<kit::ImagePickerController> picker;
      bench.turnUntil([&] { picker = bench.screen().openPicker(); }, [&] {
        return kit::ImagePickerController::current() == picker && picker->isFolderListed() && gridFilled(*picker) &&
               kit::BackgroundQueue::shared().isIdle();
      });
      bench.screen().view()->layoutIfNeeded();
      const kit::ImagePtr before = bench.screen().avatar();
      bench.turnUntil([&] { picker->pickPictureAt(pick); }, [&] {
        return bench.screen().avatar() != before && kit::BackgroundQueue::shared().isIdle() &&
               kit::DriveCalls::shared().isIdle();
      });
      bench.settle();
      (pick == 0 ? afterOne : afterTen) = residentMb();
    }
  }
  state.counters["resident_after_one_mb"] = afterOne;
  state.counters["resident_after_ten_mb"] = afterTen;
  state.counters["added_by_nine_mb"] = afterTen - afterOne;
}
BENCHMARK(BM_TenAvatarPicks)->Unit(benchmark::kMillisecond)->Iterations(1);

// Forty 800 x 700 photos decoded whole and kept, as a page of pictures or a cache holds them
// (2.1 MB of pixels each, just past a huge page): what the process holds resident for them,
// against their pixels' bytes.
void BM_FortyDecodedPictures(benchmark::State& state) {
  constexpr int kPictures = 40;
  const auto file = kit::JpegCodec::encode(*largePhoto(800, 700, 3), 0.9);
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  double added = 0;
  for (auto _ : state) {
    auto first = kit::PictureFile::decode(bytes).image;  // the decoder's own memory comes in
    first.reset();
    const double before = residentMb();
    std::vector<kit::ImagePtr> kept;
    for (int i = 0; i < kPictures; ++i) kept.push_back(kit::PictureFile::decode(bytes).image);
    added = residentMb() - before;
  }
  state.counters["pixels_mb"] = kPictures * 800.0 * 700.0 * 4.0 / (1024.0 * 1024.0);
  state.counters["resident_added_mb"] = added;
}
BENCHMARK(BM_FortyDecodedPictures)->Unit(benchmark::kMillisecond)->Iterations(1);

// An 8000 x 8000 avatar shown where the profile tab shows it (a 100-point square at scale 2),
// loaded from a server as the app loads it: what the process holds more once it shows, the
// download decoded, its file written and the work done, against the same load of a 160 x 160
// avatar before it. Arg 0: the file the app uploads (quality 1); 1: a camera's (0.9). The last
// counter is what is left once the heap gives its free memory back (malloc_trim): what was
// freed but kept. The server runs in a process of its own (this program, --serve-avatars), so
// what it holds of the files is not counted.
constexpr double avatarQuality(long arg) { return arg == 0 ? 0.0005 : 0.9; }

[[noreturn]] void serveAvatars(double quality) {
  lz::test::TestServer server;
  const auto large = kit::JpegCodec::encode(*largePhoto(8000, 8000, 7), quality);
  server.reply("GET", "/avatar-large.jpg",
               lz::test::TestServer::Reply{200, "image/jpeg", std::string(large.begin(), large.end()), 0});
  const auto small = kit::JpegCodec::encode(*largePhoto(160, 160, 8), quality);
  server.reply("GET", "/avatar-small.jpg",
               lz::test::TestServer::Reply{200, "image/jpeg", std::string(small.begin(), small.end()), 0});
  lz::bench::ServerProcess::announceAndServe({server.port()});
}

void BM_LargeAvatarShown(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("lanzhi-bench-avatar-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  lz::bench::ServerProcess server = lz::bench::ServerProcess::start(
      {"/proc/self/exe", "--serve-avatars", std::to_string(avatarQuality(state.range(0)))}, 1);
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.ports.front());
  kit::Screen::mainScreen().setScale(2);
  kit::HttpClient client(kit::RunLoop::main());
  kit::ImageLoader loader(client, folder.string());
  const auto show = [&](const std::string& path) {
    auto view = std::make_shared<kit::ImageView>(kit::Rect(0, 0, 100, 100));
    loader.setImageWithURL(view, origin + path);
    kit::RunLoop::main().runUntil([&] {
      return view->image() != nullptr && kit::BackgroundQueue::shared().isIdle() && kit::DriveCalls::shared().isIdle();
    }, 120);
    return view;
  };
  double added = 0;
  double addedOnceTrimmed = 0;
  for (auto _ : state) {
    const auto small = show("/avatar-small.jpg");
    malloc_trim(0);  // what the setup freed
    const double before = residentMb();
    const auto large = show("/avatar-large.jpg");
    added = residentMb() - before;
    malloc_trim(0);
    addedOnceTrimmed = residentMb() - before;
  }
  server.stop();
  std::uintmax_t largest = 0;
  std::error_code error;
  for (const auto& file : std::filesystem::recursive_directory_iterator(folder, error)) {
    if (file.is_regular_file(error)) largest = std::max(largest, file.file_size(error));
  }
  state.counters["file_mb"] = static_cast<double>(largest) / (1024.0 * 1024.0);
  state.counters["resident_added_mb"] = added;
  state.counters["added_once_trimmed_mb"] = addedOnceTrimmed;
  kit::Screen::mainScreen().reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LargeAvatarShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Sixty photos, 600 x 500 and 800 x 700 in turn (1.1 and 2.1 MB of pixels: from the heap and in
// mappings of their own), each shown at its size as a page of pictures shows them and let go:
// what the process holds more once they went through the memory cache (64 MB of pixels), against
// what the cache counts. The server runs in a process of its own (--serve-pictures).
constexpr int kCachedPictures = 60;

[[noreturn]] void servePictures() {
  lz::test::TestServer server;
  for (int i = 0; i < kCachedPictures; ++i) {
    const auto file = kit::JpegCodec::encode(*largePhoto(i % 2 == 0 ? 600 : 800, i % 2 == 0 ? 500 : 700, 20 + i), 0.9);
    server.reply("GET", "/picture-" + std::to_string(i) + ".jpg",
                 lz::test::TestServer::Reply{200, "image/jpeg", std::string(file.begin(), file.end()), 0});
  }
  lz::bench::ServerProcess::announceAndServe({server.port()});
}

void BM_MemoryCacheFilled(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("lanzhi-bench-cache-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  lz::bench::ServerProcess server = lz::bench::ServerProcess::start({"/proc/self/exe", "--serve-pictures"}, 1);
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.ports.front());
  kit::Screen::mainScreen().setScale(2);
  kit::HttpClient client(kit::RunLoop::main());
  kit::ImageLoader loader(client, folder.string());
  double added = 0;
  for (auto _ : state) {
    malloc_trim(0);  // what the setup freed
    const double before = residentMb();
    for (int i = 0; i < kCachedPictures; ++i) {
      const kit::Size size = i % 2 == 0 ? kit::Size{300, 250} : kit::Size{400, 350};
      auto view = std::make_shared<kit::ImageView>(kit::Rect(0, 0, size.width, size.height));
      loader.setImageWithURL(view, origin + "/picture-" + std::to_string(i) + ".jpg");
      kit::RunLoop::main().runUntil([&] {
        return view->image() != nullptr && kit::BackgroundQueue::shared().isIdle() && kit::DriveCalls::shared().isIdle();
      }, 60);
    }
    added = residentMb() - before;
  }
  server.stop();
  state.counters["cache_mb"] = static_cast<double>(loader.memoryCacheBytes()) / (1024.0 * 1024.0);
  state.counters["resident_added_mb"] = added;
  kit::Screen::mainScreen().reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MemoryCacheFilled)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--serve-avatars") serveAvatars(std::strtod(argv[2], nullptr));
  if (argc == 2 && std::string_view(argv[1]) == "--serve-pictures") servePictures();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
