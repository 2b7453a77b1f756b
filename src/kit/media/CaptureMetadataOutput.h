#pragma once
// Reads codes out of a session's frames and reports them on the main loop.
//
// The rectangle of interest is normalised (0..1) in the capture's coordinates, which run in
// the camera's landscape orientation: x along the upright frame's height (top to bottom) and
// y along its width (right to left). So a rectangle (x, y, w, h) covers the frame pixels
// from (1 - y - h) x width to (1 - y) x width across and from x x height to (x + w) x height
// down. Only codes inside it are decoded. The default (0, 0, 1, 1) is the whole frame.
#include "kit/foundation/Geometry.h"
#include "kit/media/Image.h"
#include "kit/media/MetadataObject.h"

#include <memory>
#include <vector>

namespace kit {

class CaptureMetadataOutput;

class CaptureMetadataOutputObjectsDelegate {
 public:
  virtual ~CaptureMetadataOutputObjectsDelegate() = default;
  // Codes found in one frame, in the detector's order; never called with an empty list.
  virtual void captureOutput(CaptureMetadataOutput& output, const std::vector<MetadataObject>& metadataObjects) = 0;
};

class CaptureMetadataOutput : public std::enable_shared_from_this<CaptureMetadataOutput> {
 public:
  static std::shared_ptr<CaptureMetadataOutput> create();

  // Held weakly; reports arrive on later turns of the main loop.
  void setMetadataObjectsDelegate(std::weak_ptr<CaptureMetadataOutputObjectsDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  const Rect& rectOfInterest() const { return rectOfInterest_; }
  void setRectOfInterest(const Rect& rect) { rectOfInterest_ = rect; }

  // What can be asked for: the device's code types once this output belongs to a session
  // with an input, none before.
  std::vector<CodeType> availableMetadataObjectTypes() const;
  // The types to report; types not available are left out.
  void setMetadataObjectTypes(const std::vector<CodeType>& types);
  const std::vector<CodeType>& metadataObjectTypes() const { return types_; }

  // The frame pixels that the rectangle of interest covers.
  static Rect regionInFrame(const Rect& rectOfInterest, int frameWidth, int frameHeight);

 private:
  friend class CaptureSession;
  CaptureMetadataOutput() = default;
  void process(const Image& frame);

  std::weak_ptr<CaptureMetadataOutputObjectsDelegate> delegate_;
  Rect rectOfInterest_{0, 0, 1, 1};
  std::vector<CodeType> types_;
  std::vector<CodeType> available_;
};

}  // namespace kit
