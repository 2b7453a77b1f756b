#pragma once
// What the code detector and its module (liblanzhi-codes.so, on ZXing-C++) share: one table of
// plain functions under one C name. The detector loads the module on the first picture it
// reads, so a run that reads no code never maps ZXing.
#include <cstddef>

extern "C" {

// A code found: its kind (a kit::CodeType), its text, and its bounds in frame pixels.
using LanzhiCodeFound = void (*)(void* context, int type, const char* text, std::size_t length, int x, int y,
                                 int width, int height);

// A code found: its kind, its text, and its corners in the pixels read (the symbol's own top
// left, top right, bottom right and bottom left, as x, y pairs: turned with the code).
using LanzhiCodeCorners = void (*)(void* context, int type, const char* text, std::size_t length,
                                   const int corners[8]);

struct LanzhiCodeFunctions {
  int version;
  // Reads the codes of the kinds in `types` (bit 1 << kit::CodeType) in the RGBX pixels of a
  // width x height frame, within the region left, top, regionWidth x regionHeight, and calls
  // `found` for each valid one in the reader's order. The reader also searches the region
  // shrunk by 3, 9, ... while its longer side is over 500 pixels.
  void (*read)(const unsigned char* rgbx, int width, int height, int left, int top, int regionWidth,
               int regionHeight, unsigned types, LanzhiCodeFound found, void* context);
  // Reads the codes of the kinds in `types` in a width x height grey picture (a byte a pixel,
  // rows `rowBytes` apart) at that size only, and calls `found` for each valid one in the
  // reader's order.
  void (*readGrey)(const unsigned char* grey, int width, int height, int rowBytes, unsigned types,
                   LanzhiCodeCorners found, void* context);
};

// The module's one entry point.
const LanzhiCodeFunctions* lanzhi_code_functions(void);
}

namespace kit {

inline constexpr int kCodeFunctionsVersion = 2;
inline constexpr const char* kCodeModuleFile = "liblanzhi-codes.so";
inline constexpr const char* kCodeModuleEntry = "lanzhi_code_functions";

}  // namespace kit
