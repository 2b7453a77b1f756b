#pragma once
// Where a photo to upload comes from: the sheet "请选择上传方式" offers "拍照" and
// "从相册中选择" on a device with a camera and "从相册选择" on one without (cancel "取消" last),
// and the chosen button opens the image picker on that source, editing allowed.
#include "kit/foundation/Geometry.h"
#include "kit/foundation/WorkBudget.h"
#include "kit/media/Image.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <cstddef>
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

  // Where a screen shows a photo: squeezed into `bounds` points, as a button or an image view
  // that fills its bounds shows it, on a screen of `screenScale`.
  struct Place {
    kit::Size bounds;
    double screenScale = 1;
  };
  // The picture kept at the size `place` shows it at: itself when it fits within the bounds,
  // else averaged down to the bounds (a side shorter than its bound keeps its length) at the
  // screen's scale, within `budget`; nullptr when the budget ended it.
  static kit::ImagePtr asShown(const kit::ImagePtr& picture, Place place, kit::WorkBudget& budget);
  // Picture bytes (JPEG or PNG) decoded within the bounds of any downloaded picture (a JPEG at
  // the smallest reduction that still fills the place) and kept at the size `place` shows them
  // at, within the decode's budget; nullptr when they cannot be read or `stop` asked for a stop.
  static kit::ImagePtr decodedAsShown(const std::uint8_t* data, std::size_t size, Place place,
                                      const std::stop_token& stop);

  // What the screen shows of a photo picked: the picture itself, or the picture the JPEG
  // bytes sent give back.
  enum class Shows { Picked, AsSent };
  // A picked photo as it is sent: its JPEG bytes, and the photo as its screen shows it, kept at
  // the size it shows at (nullptr when that could not be made).
  struct Encoded {
    std::vector<std::uint8_t> bytes;
    kit::ImagePtr shown;
  };
  // Makes the photo as it is sent on a worker (a large photo takes a good part of a second to
  // encode, which the picker's closing slide would stand still for), and there too the photo as
  // `place` shows it, so the main loop never reads the whole picture; then hands both to `done`
  // on the main loop, unless `wanted` has been asked to stop by the time `done` would run (its
  // screen gone, another photo picked): only the photo picked last is handed over. Nothing is
  // handed over when the image cannot be encoded.
  static void encodeOffTheMainLoop(kit::ImagePtr image, Place place, Shows shows, std::stop_token wanted,
                                   std::function<void(Encoded)> done);
};

}  // namespace lz
