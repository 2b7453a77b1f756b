// Encoding a 1024 x 1024 photo as JPEG (at the upload quality and at a high one), and making
// and reading back the 1024-point QR code of an invitation card.
#include "kit/media/CodeDetector.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/QRCodeGenerator.h"

#include <benchmark/benchmark.h>

#include <cstdint>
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

}  // namespace

BENCHMARK_MAIN();
