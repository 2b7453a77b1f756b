#pragma once
// A video capture device. The machine may have none: defaultVideoDevice() then answers
// nullptr. Frames do not come from hardware here: whoever stands behind the device hands them
// in through deliverFrame(), and every running session that has the device as input sees
// them. A device may show a still picture instead (usePicture): the picture is then its
// every frame, delivered once a second while a session using it runs (so the picture is seen
// in the preview before its code is read).
#include "kit/media/Image.h"
#include "kit/media/MetadataObject.h"

#include <memory>
#include <vector>

namespace kit {

class CaptureSession;
class Timer;

class CaptureDevice : public std::enable_shared_from_this<CaptureDevice> {
 public:
  static std::shared_ptr<CaptureDevice> create();
  ~CaptureDevice();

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

  // The still picture the device shows as its frames (upright, as the preview shows it),
  // delivered every `interval` seconds of the kit clock; nothing stops it.
  void usePicture(ImagePtr picture, double interval = kPictureFrameInterval);
  const ImagePtr& picture() const { return picture_; }
  static constexpr double kPictureFrameInterval = 1.0;

 private:
  friend class CaptureSession;
  CaptureDevice() = default;
  void attach(const std::shared_ptr<CaptureSession>& session);
  void detach(const CaptureSession* session);

  bool accessGranted_ = true;
  std::vector<std::weak_ptr<CaptureSession>> sessions_;
  ImagePtr picture_;
  std::shared_ptr<Timer> pictureTimer_;
};

}  // namespace kit
