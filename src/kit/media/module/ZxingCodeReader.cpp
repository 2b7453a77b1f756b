#include "kit/media/module/ZxingCodeReader.h"

#include "kit/media/MetadataObject.h"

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

}  // namespace

void ZxingCodeReader::read(const unsigned char* rgbx, int width, int height, int left, int top, int regionWidth,
                           int regionHeight, unsigned types, LanzhiCodeFound found, void* context) {
  ZXing::BarcodeFormats formats;
  for (const auto& mapping : kZxingFormats) {
    if (types & zxingBit(mapping.type)) formats |= mapping.format;
  }
  ZXing::ImageView view(rgbx, width, height, ZXing::ImageFormat::RGBX);
  view = view.cropped(left, top, regionWidth, regionHeight);
  const auto hints = ZXing::DecodeHints().setFormats(formats).setTryHarder(true).setTryRotate(true);
  for (const auto& result : ZXing::ReadBarcodes(view, hints)) {
    const auto mapping = std::find_if(std::begin(kZxingFormats), std::end(kZxingFormats),
                                      [&](const ZxingFormat& each) { return each.format == result.format(); });
    if (!result.isValid() || mapping == std::end(kZxingFormats)) continue;
    const auto& position = result.position();
    int minX = position[0].x, maxX = position[0].x, minY = position[0].y, maxY = position[0].y;
    for (const auto& corner : position) {
      minX = std::min(minX, corner.x);
      maxX = std::max(maxX, corner.x);
      minY = std::min(minY, corner.y);
      maxY = std::max(maxY, corner.y);
    }
    const std::string text = result.text();
    found(context, static_cast<int>(mapping->type), text.data(), text.size(), minX + left, minY + top, maxX - minX,
          maxY - minY);
  }
}

}  // namespace kit

extern "C" __attribute__((visibility("default"))) const LanzhiCodeFunctions* lanzhi_code_functions(void) {
  static const LanzhiCodeFunctions functions{kit::kCodeFunctionsVersion, &kit::ZxingCodeReader::read};
  return &functions;
}
