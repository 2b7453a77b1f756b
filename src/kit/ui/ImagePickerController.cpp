#include "kit/ui/ImagePickerController.h"

#include <map>

namespace kit {

namespace {

std::map<ImagePickerSourceType, bool>& availability() {
  static std::map<ImagePickerSourceType, bool> sources;
  return sources;
}

bool availableByDefault(ImagePickerSourceType type) { return type != ImagePickerSourceType::Camera; }

std::weak_ptr<ImagePickerController>& shownPicker() {
  static std::weak_ptr<ImagePickerController> picker;
  return picker;
}

}  // namespace

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
  picker.dismissViewControllerAnimated(true);
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
  auto it = availability().find(type);
  return it != availability().end() ? it->second : availableByDefault(type);
}

std::vector<std::string> ImagePickerController::availableMediaTypesForSourceType(ImagePickerSourceType type) {
  if (!isSourceTypeAvailable(type)) return {};
  return {kMediaTypeImage};
}

void ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType type, bool available) {
  availability()[type] = available;
}

void ImagePickerController::resetAvailability() { availability().clear(); }

std::shared_ptr<ImagePickerController> ImagePickerController::current() { return shownPicker().lock(); }

void ImagePickerController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  shownPicker() = std::static_pointer_cast<ImagePickerController>(shared_from_this());
}

void ImagePickerController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  if (shownPicker().lock().get() == this) shownPicker().reset();
}

void ImagePickerController::pickImage(ImagePtr original, ImagePtr edited) {
  PickedMediaInfo info;
  info.originalImage = original;
  if (allowsEditing_) info.editedImage = edited ? std::move(edited) : std::move(original);
  // Keep this picker alive while its delegate dismisses it.
  auto self = shared_from_this();
  if (auto target = delegate()) target->imagePickerController(*this, info);
}

void ImagePickerController::cancel() {
  auto self = shared_from_this();
  if (auto target = delegate()) {
    target->imagePickerControllerDidCancel(*this);
  } else {
    dismissViewControllerAnimated(true);
  }
}

}  // namespace kit
