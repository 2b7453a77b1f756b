/*
 * Joins one device to its outputs: the device's code types flow to the outputs, and its frames
 * follow while the session runs.
 */
#include "kit/media/CaptureSession.h"

namespace kit {

std::shared_ptr<CaptureSession> CaptureSession::create() {
  return std::shared_ptr<CaptureSession>(new CaptureSession());
}

CaptureSession::~CaptureSession() {
  if (input_) input_->detach(this);
}

bool CaptureSession::canMakeInput(const std::shared_ptr<CaptureDevice>& device) {
  return device && device->accessGranted();
}

bool CaptureSession::addInput(const std::shared_ptr<CaptureDevice>& device) {
  // A second input is refused, even the same device again.
  if (!canMakeInput(device) || input_) return false;
  input_ = device;
  input_->attach(shared_from_this());
  refreshAvailableTypes();
  return true;
}

void CaptureSession::addOutput(const std::shared_ptr<CaptureMetadataOutput>& output) {
  if (!output) return;
  outputs_.push_back(output);
  refreshAvailableTypes();
}

// Runs after either kind of addition, so input and outputs may come in any order.
void CaptureSession::refreshAvailableTypes() {
  const std::vector<CodeType> available = input_ ? input_->supportedCodeTypes() : std::vector<CodeType>{};
  for (const auto& output : outputs_) output->available_ = available;
}

void CaptureSession::process(const Image& frame) {
  if (!running_) return;
  // The copy keeps the walk valid, and its outputs alive, should the list change meanwhile.
  auto outputs = outputs_;
  for (const auto& output : outputs) output->process(frame);
}

}  // namespace kit
