#pragma once
// The code module's reader: ZXing-C++ behind the module's table of functions
// (kit/media/CodeModuleInterface.h), reached by the code detector only through it.
#include "kit/media/CodeModuleInterface.h"

namespace kit {

class ZxingCodeReader {
 public:
  static void read(const unsigned char* rgbx, int width, int height, int left, int top, int regionWidth,
                   int regionHeight, unsigned types, LanzhiCodeFound found, void* context);
  static void readGrey(const unsigned char* grey, int width, int height, int rowBytes, unsigned types,
                       LanzhiCodeCorners found, void* context);
  // As `read` on the whole of a grey picture (a byte a pixel, rows `rowBytes` apart): searched
  // shrunk too, as a frame is. The same codes as `read` on the picture whose brightness it is.
  static void readGreyAsFrame(const unsigned char* grey, int width, int height, int rowBytes, unsigned types,
                              LanzhiCodeFound found, void* context);
};

}  // namespace kit
