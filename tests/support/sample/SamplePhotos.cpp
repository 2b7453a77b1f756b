/*
 * Draws six pictures in memory and writes them to a folder as PNG or JPEG files. Codes go through
 * codePicture, which centres a QR code on a white canvas, and plain pictures through painted,
 * which calls a shade function per pixel; both end in writePicture, where the file extension picks
 * the encoder. names reads the same two sources as write, so an entry added to codes or
 * plainPictures appears in the listing and in the folder.
 */
#include "SamplePhotos.h"

#include "kit/media/ImageScaling.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PngCodec.h"
#include "kit/media/QRCodeGenerator.h"
#include "support/sample/SampleSeed.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

namespace lz::test {

namespace {

constexpr int kCodeCanvas = 480;
constexpr int kCodeSide = 400;
constexpr double kJpegQuality = 0.85;

using Shade = std::function<void(int x, int y, std::uint8_t* rgb)>;

struct PlainPicture {
  const char* name;
  int width;
  int height;
  Shade shade;
};

kit::ImagePtr painted(int width, int height, const Shade& shade) {
  auto image = kit::Image::filled(width, height, 0, 0, 0);
  auto& pixels = image->mutableRgba();
  for (int y = 0; y < height; ++y) {
    // Pixels lie four bytes apart and a shade sets the first three, so the alpha stays as the fill
    // left it.
    for (int x = 0; x < width; ++x) shade(x, y, &pixels[(static_cast<std::size_t>(y) * width + x) * 4]);
  }
  return image;
}

// Clamping comes first because converting a double outside the byte range is undefined. Inside the
// sun of sunrise.jpg at y 330, green is 150 + 41.25 + 90 = 281.25 and becomes 255.
std::uint8_t level(double value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0)); }

const std::vector<PlainPicture>& plainPictures() {
  static const std::vector<PlainPicture> pictures = {
      {"sunrise.jpg", 640, 480,
       [](int x, int y, std::uint8_t* rgb) {
         const double t = y / 480.0;
         const double sun = std::hypot(x - 320, y - 330) < 70 ? 1.0 : 0.0;
         rgb[0] = level(250 - 60 * t + 5 * sun);
         rgb[1] = level(150 + 60 * t + 90 * sun);
         rgb[2] = level(90 + 120 * t - 40 * sun);
       }},
      {"tiles.png", 480, 480,
       [](int x, int y, std::uint8_t* rgb) {
         // Squares of 60 pixels take their colour from column plus row, so equal colours run along
         // diagonals: x 130, y 70 gives (2 + 1) % 3 = 0, the red tile.
         const int tile = (x / 60 + y / 60) % 3;
         rgb[0] = tile == 0 ? 230 : 60;
         rgb[1] = tile == 1 ? 200 : 90;
         rgb[2] = tile == 2 ? 220 : 120;
       }},
      {"waves.jpg", 480, 640,
       [](int x, int y, std::uint8_t* rgb) {
         const double wave = std::sin(x / 40.0 + std::sin(y / 60.0) * 2);
         rgb[0] = level(40 + 30 * wave);
         rgb[1] = level(120 + 50 * wave);
         rgb[2] = level(170 + 60 * wave);
       }},
  };
  return pictures;
}

std::vector<std::string> codes() {
  return {SampleSeed::kInviteCode, SampleSeed::kVipInviteCode, SamplePhotos::kWaybillNumber};
}

// The code black on white, with room around it, as printed on a card.
kit::ImagePtr codePicture(const std::string& code) {
  auto canvas = kit::Image::filled(kCodeCanvas, kCodeCanvas, 255, 255, 255);
  auto qr = kit::QRCodeGenerator::createQRCode(kCodeSide, code, 1);
  if (!qr) return nullptr;
  const double at = (kCodeCanvas - kCodeSide) / 2.0;
  kit::ImageScaling::drawInto(*qr, *canvas, kit::Rect(at, at, kCodeSide, kCodeSide));
  return canvas;
}

bool writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // Empty bytes count as a failure, and returning before the stream opens keeps an existing file
  // from being truncated.
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool writePicture(const std::filesystem::path& path, const kit::ImagePtr& image) {
  if (!image) return false;
  if (path.extension() == ".jpg") return writeBytes(path, kit::JpegCodec::encode(*image, kJpegQuality));
  return writeBytes(path, kit::PngCodec::encode(*image));
}

}  // namespace

std::string SamplePhotos::codePictureName(const std::string& code) {
  return (code == kWaybillNumber ? "waybill-" : "invitation-") + code + ".png";
}

std::vector<std::string> SamplePhotos::names() {
  std::vector<std::string> all;
  for (const auto& code : codes()) all.push_back(codePictureName(code));
  for (const auto& picture : plainPictures()) all.push_back(picture.name);
  std::sort(all.begin(), all.end());
  return all;
}

bool SamplePhotos::write(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  bool all = !error;
  // The picture is written before all is consulted, so one failure does not stop the rest; with
  // all on the left, && would skip them.
  for (const auto& code : codes()) all = writePicture(std::filesystem::path(folder) / codePictureName(code), codePicture(code)) && all;
  for (const auto& picture : plainPictures()) {
    all = writePicture(std::filesystem::path(folder) / picture.name, painted(picture.width, picture.height, picture.shade)) &&
          all;
  }
  return all;
}

}  // namespace lz::test
