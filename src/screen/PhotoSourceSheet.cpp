/*
 * Offers the sources for a photo, opens the picker on the chosen one, and turns a picked image
 * into upload bytes plus a small picture for display. A button index from the sheet made by `show`
 * goes through `sourceAt` to `openPicker`. Once an image is picked, `encodeOffTheMainLoop` runs
 * `jpeg` on a worker, then either `decodedAsShown` on those bytes or `asShown` on the image
 * itself. The class keeps no state, so the caller holds the delegates and the stop source.
 */
#include "screen/PhotoSourceSheet.h"

#include "kit/foundation/BackgroundQueue.h"
#include "kit/media/Decoding.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/ImageScaling.h"
#include "kit/media/JpegCodec.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace lz {

namespace {

bool hasCamera() { return kit::ImagePickerController::isSourceTypeAvailable(kit::ImagePickerSourceType::Camera); }

}  // namespace

std::shared_ptr<kit::ActionSheet> PhotoSourceSheet::show(const std::shared_ptr<kit::View>& view,
                                                         std::weak_ptr<kit::ActionSheetDelegate> delegate) {
  auto choices = hasCamera() ? std::vector<std::string>{"拍照", "从相册中选择"}
                             : std::vector<std::string>{"从相册选择"};
  auto sheet =
      std::make_shared<kit::ActionSheet>("请选择上传方式", std::move(delegate), "取消", std::nullopt, choices);
  sheet->showInView(view);
  return sheet;
}

// An index has meaning only together with the camera answer: 1 is the photo library with a camera,
// but nothing without one. The order here must follow the titles in `show`.
std::optional<kit::ImagePickerSourceType> PhotoSourceSheet::sourceAt(long buttonIndex) {
  if (hasCamera()) {
    if (buttonIndex == 0) return kit::ImagePickerSourceType::Camera;
    if (buttonIndex == 1) return kit::ImagePickerSourceType::PhotoLibrary;
  } else if (buttonIndex == 0) {
    return kit::ImagePickerSourceType::SavedPhotosAlbum;
  }
  return std::nullopt;
}

void PhotoSourceSheet::openPicker(kit::ViewController& screen, kit::ImagePickerSourceType source,
                                  std::weak_ptr<kit::ImagePickerControllerDelegate> delegate) {
  auto picker = std::make_shared<kit::ImagePickerController>();
  picker->setAllowsEditing(true);
  picker->setDelegate(std::move(delegate));
  picker->setSourceType(source);
  screen.presentViewController(picker, true);
}

std::vector<std::uint8_t> PhotoSourceSheet::jpeg(const kit::Image& image) {
  return kit::JpegCodec::encode(image, kJpegQuality);
}

kit::ImagePtr PhotoSourceSheet::asShown(const kit::ImagePtr& picture, Place place, kit::WorkBudget& budget) {
  if (!picture) return nullptr;
  const kit::Size own = picture->size();
  // A picture that fits is returned as the same object, not a copy, and uses none of the budget.
  if (own.width <= place.bounds.width && own.height <= place.bounds.height) return picture;
  // Each side is capped by itself, so proportions can change: 400x60 points in bounds of 100x80
  // become 100x60, which at scale 2 is 200x120 pixels.
  const kit::Size shown{std::min(own.width, place.bounds.width), std::min(own.height, place.bounds.height)};
  // A very thin side could round to 0 pixels; at least one is kept.
  const int width = std::max(1, static_cast<int>(std::lround(shown.width * place.screenScale)));
  const int height = std::max(1, static_cast<int>(std::lround(shown.height * place.screenScale)));
  return kit::ImageScaling::resized(*picture, width, height, place.screenScale, &budget);
}

kit::ImagePtr PhotoSourceSheet::decodedAsShown(const std::uint8_t* data, std::size_t size, Place place,
                                               const std::stop_token& stop) {
  // One budget for the decode and the scaling after it, set by the decoder from the header.
  kit::WorkBudget budget(stop, kit::decodeBudget(0));
  kit::DecodeRequest request;
  // The longer bound in pixels, rounded up so the decoder does not stop short of it: bounds of
  // 100x80 at scale 2 ask for 200.
  request.atLeastSide =
      static_cast<int>(std::ceil(std::max(place.bounds.width, place.bounds.height) * place.screenScale));
  request.stop = stop;
  request.budget = &budget;
  kit::ImagePtr picture = kit::ImageCodec::read(data, size, request).image;
  if (!picture || stop.stop_requested()) return nullptr;
  return asShown(picture, place, budget);
}

// The queue drops the task of work whose giver let go before the loop ran it, so a pick made
// after the encoding ended, but before its task came round, still drops it. The whole picture
// stays with the worker, which lets go of it when its work ends.
void PhotoSourceSheet::encodeOffTheMainLoop(kit::ImagePtr image, Place place, Shows shows, std::stop_token wanted,
                                            std::function<void(Encoded)> done) {
  if (!image) return;
  kit::BackgroundQueue::shared().run(
      [image = std::move(image), place, shows, done = std::move(done)](
          const std::stop_token& stop) mutable -> kit::RunLoop::Task {
        Encoded encoded{jpeg(*image), nullptr};
        // An empty task means `done` is not called, so a caller gets no word of a failed encoding.
        if (encoded.bytes.empty() || stop.stop_requested()) return {};
        if (shows == Shows::AsSent) {
          encoded.shown = decodedAsShown(encoded.bytes.data(), encoded.bytes.size(), place, stop);
        } else {
          // Widened before multiplying, since 50000 x 50000 is 2,500,000,000, more than a 32-bit
          // int holds.
          const auto pixels = static_cast<std::uint64_t>(image->pixelWidth()) * static_cast<std::uint64_t>(image->pixelHeight());
          kit::WorkBudget budget(stop, kit::decodeBudget(pixels));
          encoded.shown = asShown(image, place, budget);
        }
        // Lets go of the worker's reference before the result moves on. A picked picture that
        // already fitted lives on through `encoded.shown`, which is the same object.
        image.reset();
        if (stop.stop_requested()) return {};
        return [done, encoded = std::move(encoded)]() mutable { done(std::move(encoded)); };
      },
      std::move(wanted));
}

}  // namespace lz
