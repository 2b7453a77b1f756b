/*
 * Searches frames for the requested code types inside the rectangle of interest and posts the
 * finds to the main loop, dropping the report if the output or its delegate is gone by then.
 */
#include "kit/media/CaptureMetadataOutput.h"

#include "kit/foundation/RunLoop.h"
#include "kit/media/CodeDetector.h"

#include <algorithm>

namespace kit {

std::shared_ptr<CaptureMetadataOutput> CaptureMetadataOutput::create() {
  return std::shared_ptr<CaptureMetadataOutput>(new CaptureMetadataOutput());
}

std::vector<CodeType> CaptureMetadataOutput::availableMetadataObjectTypes() const { return available_; }

// Filters against what is available now, so types asked for before the session has an input are
// lost and must be set again. Order of first mention is kept.
void CaptureMetadataOutput::setMetadataObjectTypes(const std::vector<CodeType>& types) {
  types_.clear();
  for (CodeType type : types) {
    const bool available = std::find(available_.begin(), available_.end(), type) != available_.end();
    const bool already = std::find(types_.begin(), types_.end(), type) != types_.end();
    if (available && !already) types_.push_back(type);
  }
}

Rect CaptureMetadataOutput::regionInFrame(const Rect& rect, int frameWidth, int frameHeight) {
  // For (0.25, 0.1, 0.5, 0.3) in a 1000 x 2000 frame, left is 600, right 900, top 500 and bottom
  // 1500.
  const double left = (1.0 - rect.y() - rect.height()) * frameWidth;
  const double right = (1.0 - rect.y()) * frameWidth;
  const double top = rect.x() * frameHeight;
  const double bottom = (rect.x() + rect.width()) * frameHeight;
  return Rect(left, top, right - left, bottom - top);
}

void CaptureMetadataOutput::process(const Image& frame) {
  // Spares the code search when nobody would receive its result.
  if (types_.empty() || delegate_.expired()) return;
  auto found = CodeDetector::detect(frame, types_, regionInFrame(rectOfInterest_, frame.pixelWidth(), frame.pixelHeight()));
  if (found.empty()) return;
  std::weak_ptr<CaptureMetadataOutput> weakSelf = weak_from_this();
  RunLoop::main().post([weakSelf, found = std::move(found)] {
    auto self = weakSelf.lock();
    if (!self) return;
    if (auto delegate = self->delegate_.lock()) delegate->captureOutput(*self, found);
  });
}

}  // namespace kit
