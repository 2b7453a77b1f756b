#pragma once
// Saving pictures to the photo album: on the desktop, a PNG file in the "lanzhi" folder of the
// photo library's folder (PhotoLibrary::albumFolder(), made private when missing; it must be
// a real folder of the user's, not a link to one elsewhere). A file is never overwritten: each
// save takes a new name ("lanzhi-YYYYMMDD-HHMMSS.png", then "-2", "-3", ...), the name appears
// only with the whole file behind it (PrivateFile::writeNew), and the completion reports
// success only once the file is on the disk. A folder that cannot be made, used or written
// reports the error, and so does one whose drive does not answer within the window of too
// slow (a save is a judged call on the library's drive: the one its folder reaches, links
// followed, PhotoLibrary::drive()). Tests can make the album refuse (as a user who denied
// access would).
#include "kit/foundation/DriveCalls.h"
#include "kit/media/Image.h"

#include <functional>
#include <cstdint>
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
  static constexpr const char* kNoAnswerError = "The photo album's drive does not answer.";

  // Saves the image; the completion runs on a later turn of the main loop. A missing image
  // reports an error.
  static void writeImageToSavedPhotosAlbum(ImagePtr image, Completion completion);

  // Tests: make the album refuse every save with this error (nothing: accept again).
  static void setRefusal(std::optional<std::string> error);
  // What this process saved, oldest first: the pictures and the files they went to.
  static const std::vector<ImagePtr>& savedImages();
  static const std::vector<std::string>& savedFiles();
  static void reset();

 private:
  // Writes the PNG under a new name in the album folder; the file's path, or the error.
  static bool writeFile(const std::vector<std::uint8_t>& png, std::string& pathOrError, DriveCalls::Call& call);
};

}  // namespace kit
