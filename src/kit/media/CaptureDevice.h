#pragma once
// A video capture device. The machine may have none: defaultVideoDevice() then answers
// nullptr. Frames do not come from hardware here: whoever stands behind the device (a test,
// or a future device back end) hands them in through deliverFrame(), and every running
// session that has the device as input sees them.
#include "kit/media/Image.h"
#include "kit/media/MetadataObject.h"

#include <memory>
#include <vector>

namespace kit {

class CaptureSession;

class CaptureDevice : public std::enable_shared_from_this<CaptureDevice> {
 public:
  static std::shared_ptr<CaptureDevice> create();

  // The default video device, or nullptr when there is none (the initial state).
  static std::shared_ptr<CaptureDevice> defaultVideoDevice();
  static void setDefaultVideoDevice(std::shared_ptr<CaptureDevice> device);

  // Whether the user let the app use the camera; an input cannot be made without it.
  bool accessGranted() const { return accessGranted_; }
  void setAccessGranted(bool granted) { accessGranted_ = granted; }

  // The code types its metadata output can offer.
  std::vector<CodeType> supportedCodeTypes() const;

  // Torch and flash: this device has neither, so torch requests change nothing.
  bool hasTorch() const { return false; }
  bool hasFlash() const { return false; }
  bool lockForConfiguration() { return true; }
  void unlockForConfiguration() {}
  void setTorchOn(bool) {}
  bool isTorchOn() const { return false; }

  // The frame source: hands one frame (upright, as the preview shows it) to every running
  // session that uses this device.
  void deliverFrame(const Image& frame);

 private:
  friend class CaptureSession;
  CaptureDevice() = default;
  void attach(const std::shared_ptr<CaptureSession>& session);
  void detach(const CaptureSession* session);

  bool accessGranted_ = true;
  std::vector<std::weak_ptr<CaptureSession>> sessions_;
};

}  // namespace kit
