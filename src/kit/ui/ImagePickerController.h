#pragma once
// The image picker, presented modally. There is no camera roll here: the source types that
// are available are a setting (the photo library and saved photos by default, no camera),
// and what the user picks comes from outside (a test or a future back end) through
// pickImage() or cancel() on the picker that is shown.
#include "kit/media/Image.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

// What a pick hands over (the info dictionary).
struct PickedMediaInfo {
  std::string mediaType = "public.image";
  ImagePtr originalImage;
  ImagePtr editedImage;  // only when editing was allowed
};

class ImagePickerControllerDelegate {
 public:
  virtual ~ImagePickerControllerDelegate() = default;
  // A picture was picked. The picker stays until the delegate dismisses it.
  virtual void imagePickerController(ImagePickerController& picker, const PickedMediaInfo& info) {
    (void)picker;
    (void)info;
  }
  // The user cancelled. A delegate that does not take this leaves the picker to dismiss
  // itself, as this default does.
  virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

class ImagePickerController : public ViewController {
 public:
  static constexpr const char* kMediaTypeImage = "public.image";

  static bool isSourceTypeAvailable(ImagePickerSourceType type);
  // "public.image" for an available source, nothing for another.
  static std::vector<std::string> availableMediaTypesForSourceType(ImagePickerSourceType type);
  // Tests and device back ends: which sources the device offers.
  static void setSourceTypeAvailable(ImagePickerSourceType type, bool available);
  static void resetAvailability();

  // The picker on screen now, if any (from its appearance to its disappearance).
  static std::shared_ptr<ImagePickerController> current();

  ImagePickerSourceType sourceType() const { return sourceType_; }
  void setSourceType(ImagePickerSourceType type) { sourceType_ = type; }
  const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
  void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
  std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // The user picks `original`; with editing allowed the edited form is `edited` (or the
  // original when none is given), without it there is none.
  void pickImage(ImagePtr original, ImagePtr edited = nullptr);
  void cancel();

  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
  std::vector<std::string> mediaTypes_{kMediaTypeImage};
  bool allowsEditing_ = false;
  std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

}  // namespace kit
