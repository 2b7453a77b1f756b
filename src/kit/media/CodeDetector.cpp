#include "kit/media/CodeDetector.h"

#include "kit/foundation/SharedLibrary.h"
#include "kit/media/CodeModuleInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kit {

namespace {

struct TypeName {
  CodeType type;
  std::string_view name;
};

constexpr TypeName kTypeNames[] = {
    {CodeType::QR, "org.iso.QRCode"},
    {CodeType::EAN13, "org.gs1.EAN-13"},
    {CodeType::EAN8, "org.gs1.EAN-8"},
    {CodeType::Code128, "org.iso.Code128"},
};

// The code module's functions, loaded on the first picture read; null (said once on the
// error stream) when the module is missing or of another version.
const LanzhiCodeFunctions* codeFunctions() {
  static const LanzhiCodeFunctions* functions = [] {
    const SharedLibrary module = SharedLibrary::module(kCodeModuleFile);
    using Entry = const LanzhiCodeFunctions* (*)();
    const auto entry = reinterpret_cast<Entry>(module.symbol(kCodeModuleEntry));
    const LanzhiCodeFunctions* table = entry ? entry() : nullptr;
    if (table && table->version == kCodeFunctionsVersion) return table;
    std::fprintf(stderr, "lanzhi: codes cannot be read: the module %s could not be loaded: %s\n", kCodeModuleFile,
                 module.loaded() ? "it is of another version" : module.problem().c_str());
    return static_cast<const LanzhiCodeFunctions*>(nullptr);
  }();
  return functions;
}

void collectCode(void* context, int type, const char* text, std::size_t length, int x, int y, int width,
                 int height) {
  auto& found = *static_cast<std::vector<MetadataObject>*>(context);
  found.push_back(MetadataObject{static_cast<CodeType>(type), std::string(text, length), Rect(x, y, width, height)});
}

}  // namespace

std::string_view codeTypeName(CodeType type) {
  for (const auto& mapping : kTypeNames) {
    if (mapping.type == type) return mapping.name;
  }
  return {};
}

std::vector<MetadataObject> CodeDetector::detect(const Image& frame, const std::vector<CodeType>& types,
                                                 std::optional<Rect> region) {
  std::vector<MetadataObject> found;
  if (types.empty() || frame.pixelWidth() <= 0 || frame.pixelHeight() <= 0) return found;
  unsigned wanted = 0;
  for (CodeType type : types) wanted |= 1u << static_cast<unsigned>(type);

  int left = 0;
  int top = 0;
  int right = frame.pixelWidth();
  int bottom = frame.pixelHeight();
  if (region) {
    left = std::clamp(static_cast<int>(std::floor(region->minX())), 0, frame.pixelWidth());
    top = std::clamp(static_cast<int>(std::floor(region->minY())), 0, frame.pixelHeight());
    right = std::clamp(static_cast<int>(std::ceil(region->maxX())), left, frame.pixelWidth());
    bottom = std::clamp(static_cast<int>(std::ceil(region->maxY())), top, frame.pixelHeight());
    if (right - left <= 0 || bottom - top <= 0) return found;
  }
  const LanzhiCodeFunctions* functions = codeFunctions();
  if (!functions) return found;
  functions->read(frame.rgba().data(), frame.pixelWidth(), frame.pixelHeight(), left, top, right - left,
                  bottom - top, wanted, &collectCode, &found);
  return found;
}

std::vector<MetadataObject> CodeDetector::detectQRCodes(const Image& still) {
  return detect(still, {CodeType::QR});
}

}  // namespace kit
