#pragma once
// Where the photo library lives on the desktop: a folder of PNG and JPEG files that the image
// picker shows and under which the photo album saves (in its "lanzhi" folder).
//
// The folder is, in this order: the configured one (the app sets it from its settings); the
// user's Pictures folder (XDG: XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/Pictures) when it exists; the fallback (the sample pictures the run command offers) when
// one is set; else the user's Pictures folder all the same, which the picker then reports as
// missing.
//
// Each of these looks at the drive (the user-dirs file, whether a folder exists, the listing):
// call them on a thread made for waiting (DriveCalls), never on the main loop.
#include "kit/foundation/DriveCalls.h"
#include "kit/media/PhotoFile.h"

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
  // The folder the settings name, if any (looks at no drive).
  static std::string configuredFolder();
  // The drive the library's calls take turns on: the library folder's own, as a call last found
  // it open (its st_dev: links followed, whatever drive they lead to); before any call has, the
  // configured folder's, else that of the Pictures folder in the home, as Drive::ofPath finds it
  // without waiting. Asks no drive that may hang.
  static Drive drive();
  // A call found the library's folder `folder` open on `drive` (on a thread made for waiting):
  // that is the library's drive from now on, while the library's folder is that one.
  static void folderOpened(const std::string& folder, const Drive& drive);
  static void setFallbackFolder(std::string folder);
  // Forgets both, and the drive found (tests).
  static void reset();

  // The library's folder, its steps told to `call`. The user-dirs file is read however slowly it
  // comes (the call judges no rate): a slow drive never changes the answer.
  static std::string folder(DriveCalls::Call& call);
  static std::string folder();
  // The folder saved pictures go to: "lanzhi" inside folder().
  static std::string albumFolder();
  // The user's Pictures folder as xdg-user-dir names it, read from this environment.
  static std::string userPicturesFolder(const Environment& environment, DriveCalls::Call& call);
  static std::string userPicturesFolder(const Environment& environment);
  static std::string userPicturesFolder();

  // The regular picture files directly in `folder`, by name, each as stat() saw it; nothing
  // when it cannot be listed (then `opened` is empty, else the drive of the folder open). Each
  // entry is a step told to `call`; once the call ends, it ends with what it has found so far.
  static std::vector<PhotoFile> picturesIn(const std::string& folder, std::optional<Drive>& opened,
                                           DriveCalls::Call& call);
};

}  // namespace kit
