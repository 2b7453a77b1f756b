#pragma once
// The photo library and the camera of the desktop program, set up from the settings at
// start: the image picker's folder (pictures_folder, else the user's Pictures folder, else
// the sample pictures the run command names) and, when camera_picture names a picture file,
// a camera that shows that picture as if aimed at it, so a code in it is read as a scanned
// one. Without camera_picture the program has no camera.
#include "app/AppSettings.h"
#include "kit/media/Image.h"

#include <string>

namespace lz {

class DesktopMedia {
 public:
  // Answers what to tell the user about the settings (a camera picture that cannot be used),
  // empty when all is well.
  static std::string install(const AppSettings& settings);

  // The frame of a camera aimed at `picture`: the main screen's size in pixels, dark, with
  // the picture fitted into the scanner's window.
  static kit::ImagePtr cameraFrame(const kit::Image& picture);
};

}  // namespace lz
