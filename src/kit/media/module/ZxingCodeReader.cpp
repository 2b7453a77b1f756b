/*
 * Finds codes in a picture with ZXing-C++ and hands each one to a callback with its kind, text and
 * place. The entry points wrap the caller's pixels in a view, ask for the wanted kinds through
 * hintsFor, and drop through formatOf what is not valid or not in the table. Two of them report
 * upright bounds through reportBounds, while readGrey reports the four corners. Callbacks run
 * before the entry point returns, on the caller's thread.
 */
#include "kit/media/module/ZxingCodeReader.h"

#include "kit/media/MetadataObject.h"

// Has to come before the include: it makes Result::text() give UTF-8 in a std::string.
#define ZX_USE_UTF8 1
#include <ReadBarcode.h>

#include <algorithm>

namespace kit {

namespace {

struct ZxingFormat {
  CodeType type;
  ZXing::BarcodeFormat format;
};

constexpr ZxingFormat kZxingFormats[] = {
    {CodeType::QR, ZXing::BarcodeFormat::QRCode},
    {CodeType::EAN13, ZXing::BarcodeFormat::EAN13},
    {CodeType::EAN8, ZXing::BarcodeFormat::EAN8},
    {CodeType::Code128, ZXing::BarcodeFormat::Code128},
};

constexpr unsigned zxingBit(CodeType type) { return 1u << static_cast<unsigned>(type); }

// What the app asks of the reader: the kinds wanted, as thorough as it can be.
ZXing::DecodeHints hintsFor(unsigned types) {
  // With no known bit in `types` this stays empty, which ZXing takes as all formats; formatOf
  // still limits what is reported to the table's kinds.
  ZXing::BarcodeFormats formats;
  for (const auto& mapping : kZxingFormats) {
    if (types & zxingBit(mapping.type)) formats |= mapping.format;
  }
  return ZXing::DecodeHints().setFormats(formats).setTryHarder(true).setTryRotate(true);
}

// The kind of a valid result of the kinds the app knows, or nothing.
const ZxingFormat* formatOf(const ZXing::Result& result) {
  const auto mapping = std::find_if(std::begin(kZxingFormats), std::end(kZxingFormats),
                                    [&](const ZxingFormat& each) { return each.format == result.format(); });
  if (!result.isValid() || mapping == std::end(kZxingFormats)) return nullptr;
  return mapping;
}

}  // namespace

namespace {

// Each valid code of `view`, by its bounds in the view's pixels moved by left, top.
void reportBounds(const ZXing::ImageView& view, unsigned types, int left, int top, LanzhiCodeFound found,
                  void* context) {
  for (const auto& result : ZXing::ReadBarcodes(view, hintsFor(types))) {
    const ZxingFormat* mapping = formatOf(result);
    if (!mapping) continue;
    const auto& position = result.position();
    // A turned code's corners are no upright box, so the extremes are taken: (10,20), (50,24),
    // (46,60), (8,56) give x 8, y 20, width 42, height 40; with left 100 and top 200, x 108 and y
    // 220.
    int minX = position[0].x, maxX = position[0].x, minY = position[0].y, maxY = position[0].y;
    for (const auto& corner : position) {
      minX = std::min(minX, corner.x);
      maxX = std::max(maxX, corner.x);
      minY = std::min(minY, corner.y);
      maxY = std::max(maxY, corner.y);
    }
    // Lives only until the callback returns, so the callback must copy what it keeps.
    const std::string text = result.text();
    found(context, static_cast<int>(mapping->type), text.data(), text.size(), minX + left, minY + top, maxX - minX,
          maxY - minY);
  }
}

}  // namespace

void ZxingCodeReader::read(const unsigned char* rgbx, int width, int height, int left, int top, int regionWidth,
                           int regionHeight, unsigned types, LanzhiCodeFound found, void* context) {
  // No row length is given, so rows must follow each other without padding, 4 * width bytes each.
  const ZXing::ImageView view(rgbx, width, height, ZXing::ImageFormat::RGBX);
  reportBounds(view.cropped(left, top, regionWidth, regionHeight), types, left, top, found, context);
}

void ZxingCodeReader::readGreyAsFrame(const unsigned char* grey, int width, int height, int rowBytes, unsigned types,
                                      LanzhiCodeFound found, void* context) {
  reportBounds(ZXing::ImageView(grey, width, height, ZXing::ImageFormat::Lum, rowBytes), types, 0, 0, found, context);
}

void ZxingCodeReader::readGrey(const unsigned char* grey, int width, int height, int rowBytes, unsigned types,
                               LanzhiCodeCorners found, void* context) {
  const ZXing::ImageView view(grey, width, height, ZXing::ImageFormat::Lum, rowBytes);
  // Searched at full size only; hintsFor leaves ZXing's shrunk passes on.
  for (const auto& result : ZXing::ReadBarcodes(view, hintsFor(types).setTryDownscale(false))) {
    const ZxingFormat* mapping = formatOf(result);
    if (!mapping) continue;
    int corners[8];
    for (int i = 0; i < 4; ++i) {
      // x and y alternate: corner 2 goes to places 4 and 5.
      corners[2 * i] = result.position()[i].x;
      corners[2 * i + 1] = result.position()[i].y;
    }
    const std::string text = result.text();
    found(context, static_cast<int>(mapping->type), text.data(), text.size(), corners);
  }
}

}  // namespace kit

extern "C" __attribute__((visibility("default"))) const LanzhiCodeFunctions* lanzhi_code_functions(void) {
  // Static, so the pointer handed out stays valid after the call.
  static const LanzhiCodeFunctions functions{kit::kCodeFunctionsVersion, &kit::ZxingCodeReader::read,
                                             &kit::ZxingCodeReader::readGrey};
  return &functions;
}
