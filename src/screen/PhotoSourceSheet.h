#pragma once
// Where a photo to upload comes from: the sheet "请选择上传方式" offers "拍照" and
// "从相册中选择" on a device with a camera and "从相册选择" on one without (cancel "取消" last),
// and the chosen button opens the image picker on that source, editing allowed.
#include "kit/media/Image.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace lz {

class PhotoSourceSheet {
 public:
  // Photos travel as JPEG at this quality (the smallest file).
  static constexpr double kJpegQuality = 0.0005;

  static std::shared_ptr<kit::ActionSheet> show(const std::shared_ptr<kit::View>& view,
                                                std::weak_ptr<kit::ActionSheetDelegate> delegate);
  // The source the sheet's button stands for, the camera asked about again; nothing for cancel.
  static std::optional<kit::ImagePickerSourceType> sourceAt(long buttonIndex);
  // Presents the picker from `screen`, animated.
  static void openPicker(kit::ViewController& screen, kit::ImagePickerSourceType source,
                         std::weak_ptr<kit::ImagePickerControllerDelegate> delegate);
  // The JPEG bytes that are sent; empty when the image cannot be encoded.
  static std::vector<std::uint8_t> jpeg(const kit::Image& image);

  // A picked photo as it is sent: its JPEG bytes, and (when asked) the picture they give back.
  struct Encoded {
    std::vector<std::uint8_t> bytes;
    kit::ImagePtr decoded;
  };
  // Makes the photo as it is sent on a worker (a large photo takes a good part of a second to
  // encode, which the picker's closing slide would stand still for), then hands it to `done` on
  // the main loop, unless `wanted` has been asked to stop by the time `done` would run (its
  // screen gone, another photo picked): only the photo picked last is handed over. Nothing is
  // handed over when the image cannot be encoded.
  static void encodeOffTheMainLoop(kit::ImagePtr image, bool decodeToo, std::stop_token wanted,
                                   std::function<void(Encoded)> done);
};

}  // namespace lz
