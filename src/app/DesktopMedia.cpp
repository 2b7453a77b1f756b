/*
 * Hands the configured picture folders to the photo library and, when a camera picture is named,
 * builds a camera that shows it. The picture passes through a chain of steps: its bytes are read
 * on a waiting thread, a task hands them to a background worker that decodes and frames them, and
 * a last task makes the camera and registers it as the default one. Each step passes its result on
 * by capture, so the threads share no changing state. A failed step ends the chain with one
 * message through `told`, except a stop at the program's end, which is silent.
 */
#include "app/DesktopMedia.h"

#include "app/QRCodeReaderView.h"
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/CaptureDevice.h"
#include "kit/media/ImageScaling.h"
#include "kit/media/PictureFile.h"
#include "kit/ui/PhotoLibrary.h"
#include "kit/ui/Screen.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace lz {

namespace {

// The picture keeps this share of the window's side free around it, as a hand would.
constexpr double kWindowMargin = 0.04;
constexpr std::uint8_t kDarkRoom = 0x33;

// The text goes in the brackets of the message that install builds, as in "cannot be used (it is
// damaged)", so it is a clause without a capital or full stop. The limits are formatted from the
// constants, so a changed limit shows in the message too.
std::string problemText(kit::PictureFile::Problem problem) {
  switch (problem) {
    case kit::PictureFile::Problem::None: return "";
    case kit::PictureFile::Problem::CannotOpen: return "it cannot be opened";
    case kit::PictureFile::Problem::Unreadable: return "it cannot be read";
    case kit::PictureFile::Problem::NotAPicture: return "it is not a PNG or JPEG picture";
    case kit::PictureFile::Problem::TooManyBytes:
      return kit::format("it is larger than %d MB", kit::PictureFile::kMaxMegabytes);
    case kit::PictureFile::Problem::TooManyPixels:
      return kit::format("it is larger than %d x %d pixels", kit::PictureFile::kMaxSide, kit::PictureFile::kMaxSide);
    case kit::PictureFile::Problem::TooCostly: return "it would take too long to decode";
    case kit::PictureFile::Problem::TooSlow:
      return kit::format("nothing of it came for %d s", static_cast<int>(kit::DriveCalls::kLongestRead.count()));
    case kit::PictureFile::Problem::Broken: return "it is damaged";
    case kit::PictureFile::Problem::Unsupported: return "it is of a kind of picture that cannot be read here";
    case kit::PictureFile::Problem::Stopped: return "its reading was stopped";
  }
  return "";
}

}  // namespace

void DesktopMedia::install(const AppSettings& settings, Told told) {
  kit::PhotoLibrary::setConfiguredFolder(settings.picturesFolder());
  kit::PhotoLibrary::setFallbackFolder(settings.samplePicturesFolder());
  if (settings.cameraPicture().empty()) {
    // Posted rather than called, so `told` does not run before install has returned.
    kit::RunLoop::main().post([told] { told(""); });
    return;
  }
  // Wanted until the program ends, which stops the calls and the queue. The file is read on a
  // thread made for waiting, and fitted into a frame on a worker.
  const std::string path = settings.cameraPicture();
  const auto unusable = [told, path](kit::PictureFile::Problem problem) {
    told(kit::format("the camera picture %s cannot be used (%s): the app has no camera", path.c_str(),
                     problemText(problem).c_str()));
  };
  const kit::DriveCalls::Options options{kit::Drive::ofPath(path), kit::DriveCalls::Urgency::Later, 0, true, false};
  // The layout is worked out in the capture list, thus on the thread that calls install, because
  // the screen must not be read from the thread that runs the body. The closing callback covers a
  // drive that gives no answer, and reports it as TooSlow.
  kit::DriveCalls::shared().run(
      [read = kit::PictureFile::readInTurns(path), unusable, told,
       layout = frameLayout()](kit::DriveCalls::Call& call) -> std::optional<kit::RunLoop::Task> {
        auto done = read(call);
        if (!done) return std::nullopt;
        return [unusable, told, layout, problem = done->problem, bytes = std::move(done->bytes)] {
          if (!bytes) {
            unusable(problem);
            return;
          }
          // Decoding and drawing are long work on the processor, so they leave the loop again;
          // both get the stop token so that the program's end can cut them short.
          kit::BackgroundQueue::shared().run([unusable, told, layout, bytes](const std::stop_token& stop) -> kit::RunLoop::Task {
            const auto picture = kit::PictureFile::decode(*bytes, stop);
            if (!picture.image) return [unusable, problem = picture.problem] { unusable(problem); };
            auto frame = frameOf(*picture.image, layout, stop);
            if (!frame) return [] {};  // the program is ending
            return [told, frame = std::move(frame)] {
              // The camera gets its picture before it becomes the default device, so whoever asks
              // for the default device finds one that already has a frame.
              auto camera = kit::CaptureDevice::create();
              camera->usePicture(frame);
              kit::CaptureDevice::setDefaultVideoDevice(camera);
              told("");
            };
          });
        };
      },
      {}, options, [unusable] { unusable(kit::PictureFile::Problem::TooSlow); });
}

DesktopMedia::FrameLayout DesktopMedia::frameLayout() {
  const kit::Screen& screen = kit::Screen::mainScreen();
  const double scale = screen.scale();
  const kit::Rect window = QRCodeReaderView::scanWindowRect();
  // The margin comes from the width alone and is taken off all four sides. A window 200 points
  // wide and high has a margin of 8; at scale 2 the area is (200 - 16) * 2 = 368 pixels each way.
  const double margin = window.width() * kWindowMargin;
  return FrameLayout{static_cast<int>(std::lround(screen.bounds().width() * scale)),
                     static_cast<int>(std::lround(screen.bounds().height() * scale)),
                     kit::Rect((window.minX() + margin) * scale, (window.minY() + margin) * scale,
                               (window.width() - 2 * margin) * scale, (window.height() - 2 * margin) * scale)};
}

kit::ImagePtr DesktopMedia::frameOf(const kit::Image& picture, const FrameLayout& layout, const std::stop_token& stop) {
  auto frame = kit::Image::filled(layout.width, layout.height, kDarkRoom, kDarkRoom, kDarkRoom);
  // The budget carries the stop request into the drawing; drawInto answers false when it gives up,
  // and the half-drawn frame is then dropped.
  kit::WorkBudget budget(stop);
  if (!kit::ImageScaling::drawInto(picture, *frame, kit::ImageScaling::fitted(picture.size(), layout.area), &budget)) {
    return nullptr;
  }
  return frame;
}

}  // namespace lz
