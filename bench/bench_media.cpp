// Encoding a 1024 x 1024 photo as JPEG (at the upload quality and at a high one), making and
// reading back the 1024-point QR code of an invitation card, and reading hostile pictures: an
// 8000 x 8000 progressive file of thousands of tiny scans, alone and as a folder whose
// thumbnails are made while the main loop turns; a usual progressive 8000 x 8000 file against
// the costliest the scan bound lets pass and a PNG whose stream runs on past its one row; and
// how soon a decode of the largest picture ends once it is asked to stop. (Peak memory, which
// needs a process a case: bench/pictures/picture_cost.)
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/CodeDetector.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PngCodec.h"
#include "kit/media/QRCodeGenerator.h"
#include "kit/media/ThumbnailLoader.h"
#include "support/CraftedJpeg.h"
#include "support/CraftedPng.h"
#include "support/ManyScanJpeg.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace {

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
  // The loop's own processor time too: on a busy machine a turn's wall time also counts the
  // time the thread waited for a processor.
  const auto threadCpuMs = [] {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  };
  double longestTurnMs = 0;
  double longestTurnCpuMs = 0;
  for (auto _ : state) {
    auto loader = kit::ThumbnailLoader::create(180, 2);
    std::size_t ready = 0;
    loader->setReady([&](const std::string&) { ++ready; });
    for (const auto& path : paths) loader->request(path);
    auto& loop = kit::RunLoop::main();
    while (ready < paths.size()) {
      const auto start = Clock::now();
      const double startCpu = threadCpuMs();
      loop.runOnce(0);  // no waiting: a turn's time is the work it did
      longestTurnMs = std::max(longestTurnMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      longestTurnCpuMs = std::max(longestTurnCpuMs, threadCpuMs() - startCpu);
    }
  }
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

// A decode of the usual 8000 x 8000 file (0) or of a 16-bit interlaced PNG of as many pixels
// (1) asked to stop a quarter of a second in: the time from the request to its return.
void BM_StoppedDecode(benchmark::State& state) {
  std::vector<std::uint8_t> bytes;
  if (state.range(0) == 0) {
    bytes = costlyPicture(0);
  } else {
    lz::test::CraftedPng::Options options;
    options.interlaced = true;
    options.sixteenBits = true;
    bytes = lz::test::CraftedPng::make(*kit::Image::filled(kHostileSide, kHostileSide, 0, 0, 0, 0), options);
  }
  double longestMs = 0;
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
BENCHMARK(BM_StoppedDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
