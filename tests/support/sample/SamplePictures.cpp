/*
 * Makes a PNG from nothing but a name: bytes of the name's MD5 choose the fill colour and the
 * middle third of the rows is lightened, so a name gives the same picture each time. reply wraps
 * that PNG in a 200 response.
 */
#include "SamplePictures.h"

#include "kit/foundation/Crypto.h"
#include "kit/media/Image.h"
#include "kit/media/PngCodec.h"

namespace lz::test {

namespace {

constexpr int kSamplePictureSide = 160;
// Bank logos stand beside a bank's name in a list row, at the size they are served in.
constexpr int kSampleLogoSide = 40;

}  // namespace

std::string SamplePictures::png(const std::string& name) {
  const int side = name.rfind("bank-", 0) == 0 ? kSampleLogoSide : kSamplePictureSide;
  const std::string digest = kit::crypto::md5Hex(name);
  auto channel = [&](std::size_t at) {
    // Keeps a channel between 80 and 229: the digits ff give 80 + 255 % 150 = 185.
    return static_cast<std::uint8_t>(80 + std::stoi(digest.substr(at, 2), nullptr, 16) % 150);
  };
  auto image = kit::Image::filled(side, side, channel(0), channel(2), channel(4));
  auto& pixels = image->mutableRgba();
  for (int y = side / 3; y < 2 * side / 3; ++y) {
    for (int x = 0; x < side; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * side + x) * 4;
      // Goes halfway to white, so 80 becomes 167.
      for (int c = 0; c < 3; ++c) pixels[at + c] = static_cast<std::uint8_t>((pixels[at + c] + 255) / 2);
    }
  }
  const auto bytes = kit::PngCodec::encode(*image);
  return std::string(bytes.begin(), bytes.end());
}

TestServer::Reply SamplePictures::reply(const std::string& name) { return TestServer::Reply{200, "image/png", png(name), 0}; }

}  // namespace lz::test
