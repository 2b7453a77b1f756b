/*
 * Hands each frame to the attached sessions that are running, whether a caller delivers it or a
 * repeating timer redelivers a still picture. A session owns its device, while the device holds
 * sessions weakly, so neither keeps the other alive in a cycle.
 */
#include "kit/media/CaptureDevice.h"

#include "kit/foundation/Timer.h"
#include "kit/media/CaptureSession.h"

#include <algorithm>

namespace kit {

namespace {
std::shared_ptr<CaptureDevice>& defaultDevice() {
  static std::shared_ptr<CaptureDevice> device;
  return device;
}
}  // namespace

std::shared_ptr<CaptureDevice> CaptureDevice::create() { return std::shared_ptr<CaptureDevice>(new CaptureDevice()); }

CaptureDevice::~CaptureDevice() {
  if (pictureTimer_) pictureTimer_->invalidate();
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultVideoDevice() { return defaultDevice(); }

void CaptureDevice::setDefaultVideoDevice(std::shared_ptr<CaptureDevice> device) { defaultDevice() = std::move(device); }

std::vector<CodeType> CaptureDevice::supportedCodeTypes() const {
  return {CodeType::QR, CodeType::EAN13, CodeType::EAN8, CodeType::Code128};
}

void CaptureDevice::attach(const std::shared_ptr<CaptureSession>& session) { sessions_.push_back(session); }

void CaptureDevice::detach(const CaptureSession* session) {
  // A session detaching from its destructor can no longer be locked, so the expired test removes
  // its entry; the pointer comparison serves a session still alive.
  std::erase_if(sessions_, [session](const std::weak_ptr<CaptureSession>& weak) {
    auto locked = weak.lock();
    return !locked || locked.get() == session;
  });
}

void CaptureDevice::usePicture(ImagePtr picture, double interval) {
  picture_ = std::move(picture);
  // The old timer ends before the null check, so a null picture stops delivery and a new one never
  // leaves two timers running.
  if (pictureTimer_) pictureTimer_->invalidate();
  pictureTimer_.reset();
  if (!picture_) return;
  // A strong capture would form a cycle: device, timer, callback, device.
  std::weak_ptr<CaptureDevice> weakSelf = weak_from_this();
  pictureTimer_ = Timer::scheduled(interval, true, [weakSelf](Timer&) {
    auto self = weakSelf.lock();
    // Reading a frame costs a code search: deliverFrame hands it only to running sessions.
    if (self && self->picture_) self->deliverFrame(*self->picture_);
  });
}

void CaptureDevice::deliverFrame(const Image& frame) {
  // Copy first: a report may not run here, but a session may go away while we walk.
  std::vector<std::shared_ptr<CaptureSession>> running;
  for (const auto& weak : sessions_) {
    if (auto session = weak.lock(); session && session->isRunning()) running.push_back(session);
  }
  // process() checks again that the session runs, so one stopped earlier in this walk is skipped.
  for (const auto& session : running) session->process(frame);
}

}  // namespace kit
