#pragma once
// Where the photo library lives on the desktop: a folder of PNG and JPEG files that the image
// picker shows and under which the photo album saves (in its "lanzhi" folder).
//
// The folder is, in this order: the configured one (the app sets it from its settings); the
// user's Pictures folder (XDG: XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/Pictures) when it exists; the fallback (the sample pictures the run command offers) when
// one is set; else the user's Pictures folder all the same, which the picker then reports as
// missing.
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace kit {

class PhotoLibrary {
 public:
  using Environment = std::function<std::optional<std::string>(const std::string& name)>;

  static constexpr const char* kAlbumFolderName = "lanzhi";
  // The user-dirs file is read only when it is a regular file of at most this size (a few
  // hundred bytes as xdg-user-dirs writes it); otherwise it counts as missing.
  static constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

  static void setConfiguredFolder(std::string folder);
  static void setFallbackFolder(std::string folder);
  // Forgets both (tests).
  static void reset();

  static std::string folder();
  // The folder saved pictures go to: "lanzhi" inside folder().
  static std::string albumFolder();
  // The user's Pictures folder as xdg-user-dir names it, read from this environment.
  static std::string userPicturesFolder(const Environment& environment);
  static std::string userPicturesFolder();

  // The picture files directly in `folder`, by name; nothing when it cannot be listed
  // (then `listed` is false). Asked to stop, it ends with what it has found so far.
  static std::vector<std::string> picturesIn(const std::string& folder, bool& listed,
                                             const std::stop_token& stop = {});
};

}  // namespace kit
