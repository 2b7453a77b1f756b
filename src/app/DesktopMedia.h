#pragma once
// The photo library and the camera of the desktop program, set up from the settings at
// start: the image picker's folder (pictures_folder, else the user's Pictures folder, else
// the sample pictures the run command names) and, when camera_picture names a picture file,
// a camera that shows that picture as if aimed at it, so a code in it is read as a scanned
// one. Without camera_picture the program has no camera.
#include "app/AppSettings.h"
#include "kit/foundation/Geometry.h"
#include "kit/media/Image.h"

#include <functional>
#include <stop_token>
#include <string>

namespace lz {

class DesktopMedia {
 public:
  using Told = std::function<void(const std::string& problem)>;

  // Sets up the photo library at once. The camera picture is read and framed on a worker
  // thread, so that a large or hostile file does not hold the start; the camera is there once
  // it is. `told` then runs on the main loop with what to tell the user (a camera picture
  // that cannot be used), empty when all is well; without camera_picture, on the next turn.
  static void install(const AppSettings& settings, Told told);

 private:
  // A camera's frame: the main screen's size in pixels, and the scanner's window in it less a
  // margin, where the picture goes. Read from the screen on the main loop.
  struct FrameLayout {
    int width = 0;
    int height = 0;
    kit::Rect area;
  };
  static FrameLayout frameLayout();
  // The frame of a camera aimed at `picture`: dark, with the picture fitted into the area.
  // nullptr when `stop` asks for a stop while it is drawn.
  static kit::ImagePtr frameOf(const kit::Image& picture, const FrameLayout& layout, const std::stop_token& stop = {});
};

}  // namespace lz
