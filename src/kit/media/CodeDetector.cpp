#include "kit/media/CodeDetector.h"

#define ZX_USE_UTF8 1
#include <ReadBarcode.h>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

struct TypeMapping {
  CodeType type;
  ZXing::BarcodeFormat format;
  std::string_view name;
};

constexpr TypeMapping kTypes[] = {
    {CodeType::QR, ZXing::BarcodeFormat::QRCode, "org.iso.QRCode"},
    {CodeType::EAN13, ZXing::BarcodeFormat::EAN13, "org.gs1.EAN-13"},
    {CodeType::EAN8, ZXing::BarcodeFormat::EAN8, "org.gs1.EAN-8"},
    {CodeType::Code128, ZXing::BarcodeFormat::Code128, "org.iso.Code128"},
};

std::optional<CodeType> typeOf(ZXing::BarcodeFormat format) {
  for (const auto& mapping : kTypes) {
    if (mapping.format == format) return mapping.type;
  }
  return std::nullopt;
}

Rect boundsOf(const ZXing::Position& position, int offsetX, int offsetY) {
  int minX = position[0].x, maxX = position[0].x, minY = position[0].y, maxY = position[0].y;
  for (const auto& corner : position) {
    minX = std::min(minX, corner.x);
    maxX = std::max(maxX, corner.x);
    minY = std::min(minY, corner.y);
    maxY = std::max(maxY, corner.y);
  }
  return Rect(minX + offsetX, minY + offsetY, maxX - minX, maxY - minY);
}

}  // namespace

std::string_view codeTypeName(CodeType type) {
  for (const auto& mapping : kTypes) {
    if (mapping.type == type) return mapping.name;
  }
  return {};
}

std::vector<MetadataObject> CodeDetector::detect(const Image& frame, const std::vector<CodeType>& types,
                                                 std::optional<Rect> region) {
  std::vector<MetadataObject> found;
  if (types.empty() || frame.pixelWidth() <= 0 || frame.pixelHeight() <= 0) return found;

  ZXing::BarcodeFormats formats;
  for (CodeType type : types) {
    for (const auto& mapping : kTypes) {
      if (mapping.type == type) formats |= mapping.format;
    }
  }
  ZXing::ImageView view(frame.rgba().data(), frame.pixelWidth(), frame.pixelHeight(), ZXing::ImageFormat::RGBX);
  int left = 0;
  int top = 0;
  if (region) {
    left = std::clamp(static_cast<int>(std::floor(region->minX())), 0, frame.pixelWidth());
    top = std::clamp(static_cast<int>(std::floor(region->minY())), 0, frame.pixelHeight());
    const int right = std::clamp(static_cast<int>(std::ceil(region->maxX())), left, frame.pixelWidth());
    const int bottom = std::clamp(static_cast<int>(std::ceil(region->maxY())), top, frame.pixelHeight());
    if (right - left <= 0 || bottom - top <= 0) return found;
    view = view.cropped(left, top, right - left, bottom - top);
  }
  const auto hints = ZXing::DecodeHints().setFormats(formats).setTryHarder(true).setTryRotate(true);
  for (const auto& result : ZXing::ReadBarcodes(view, hints)) {
    auto type = typeOf(result.format());
    if (!result.isValid() || !type) continue;
    found.push_back(MetadataObject{*type, result.text(), boundsOf(result.position(), left, top)});
  }
  return found;
}

std::vector<MetadataObject> CodeDetector::detectQRCodes(const Image& still) {
  return detect(still, {CodeType::QR});
}

}  // namespace kit
