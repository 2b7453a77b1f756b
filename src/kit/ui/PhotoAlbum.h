#pragma once
// Saving pictures to the photo album. The album is in memory: tests read what was saved and
// can make the album refuse (as a user who denied access would).
#include "kit/media/Image.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class PhotoAlbum {
 public:
  // The error text when saving failed, nothing when it worked.
  using Completion = std::function<void(ImagePtr image, std::optional<std::string> error)>;

  static constexpr const char* kNoImageError = "There is no image to save.";
  static constexpr const char* kDefaultRefusal = "The app may not save to the photo album.";

  // Saves the image; the completion runs on a later turn of the main loop. A missing image
  // reports an error.
  static void writeImageToSavedPhotosAlbum(ImagePtr image, Completion completion);

  // Tests: make the album refuse every save with this error (nothing: accept again).
  static void setRefusal(std::optional<std::string> error);
  static const std::vector<ImagePtr>& savedImages();
  static void reset();
};

}  // namespace kit
