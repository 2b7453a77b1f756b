#include "app/DesktopMedia.h"

#include "app/QRCodeReaderView.h"
#include "kit/foundation/Value.h"
#include "kit/media/CaptureDevice.h"
#include "kit/media/ImageScaling.h"
#include "kit/media/PictureFile.h"
#include "kit/ui/PhotoLibrary.h"
#include "kit/ui/Screen.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace lz {

namespace {

// The picture keeps this share of the window's side free around it, as a hand would.
constexpr double kWindowMargin = 0.04;
constexpr std::uint8_t kDarkRoom = 0x33;

std::string problemText(kit::PictureFile::Problem problem) {
  switch (problem) {
    case kit::PictureFile::Problem::None: return "";
    case kit::PictureFile::Problem::Unreadable: return "it cannot be read";
    case kit::PictureFile::Problem::NotAPicture: return "it is not a PNG or JPEG picture";
    case kit::PictureFile::Problem::TooManyBytes:
      return kit::format("it is larger than %d MB", kit::PictureFile::kMaxMegabytes);
    case kit::PictureFile::Problem::TooManyPixels:
      return kit::format("it is larger than %d x %d pixels", kit::PictureFile::kMaxSide, kit::PictureFile::kMaxSide);
    case kit::PictureFile::Problem::Broken: return "it is damaged";
  }
  return "";
}

}  // namespace

std::string DesktopMedia::install(const AppSettings& settings) {
  kit::PhotoLibrary::setConfiguredFolder(settings.picturesFolder());
  kit::PhotoLibrary::setFallbackFolder(settings.samplePicturesFolder());
  if (settings.cameraPicture().empty()) return "";
  const auto picture = kit::PictureFile::read(settings.cameraPicture());
  if (!picture.image) {
    return kit::format("the camera picture %s cannot be used (%s): the app has no camera",
                       settings.cameraPicture().c_str(), problemText(picture.problem).c_str());
  }
  auto camera = kit::CaptureDevice::create();
  camera->usePicture(cameraFrame(*picture.image));
  kit::CaptureDevice::setDefaultVideoDevice(camera);
  return "";
}

kit::ImagePtr DesktopMedia::cameraFrame(const kit::Image& picture) {
  const kit::Screen& screen = kit::Screen::mainScreen();
  const double scale = screen.scale();
  const int width = static_cast<int>(std::lround(screen.bounds().width() * scale));
  const int height = static_cast<int>(std::lround(screen.bounds().height() * scale));
  auto frame = kit::Image::filled(width, height, kDarkRoom, kDarkRoom, kDarkRoom);
  const kit::Rect window = QRCodeReaderView::scanWindowRect();
  const double margin = window.width() * kWindowMargin;
  const kit::Rect area((window.minX() + margin) * scale, (window.minY() + margin) * scale,
                       (window.width() - 2 * margin) * scale, (window.height() - 2 * margin) * scale);
  kit::ImageScaling::drawInto(picture, *frame, kit::ImageScaling::fitted(picture.size(), area));
  return frame;
}

}  // namespace lz
