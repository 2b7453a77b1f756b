#include "screen/PhotoSourceSheet.h"

#include "kit/foundation/BackgroundQueue.h"
#include "kit/media/JpegCodec.h"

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

// The task looks at `wanted` again when it runs on the loop: a pick made after the encoding
// ended, but before its task came round, still drops it.
void PhotoSourceSheet::encodeOffTheMainLoop(kit::ImagePtr image, bool decodeToo, std::stop_token wanted,
                                            std::function<void(Encoded)> done) {
  if (!image) return;
  kit::BackgroundQueue::shared().run(
      [image = std::move(image), decodeToo, wanted, done = std::move(done)](const std::stop_token& stop) -> kit::RunLoop::Task {
        Encoded encoded{jpeg(*image), nullptr};
        if (encoded.bytes.empty() || stop.stop_requested()) return {};
        if (decodeToo) {
          encoded.decoded = kit::JpegCodec::decode(encoded.bytes.data(), encoded.bytes.size(), stop);
          if (stop.stop_requested()) return {};
        }
        return [wanted, done, encoded = std::move(encoded)]() mutable {
          if (!wanted.stop_requested()) done(std::move(encoded));
        };
      },
      wanted);
}

}  // namespace lz
