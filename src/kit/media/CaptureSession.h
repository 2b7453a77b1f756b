#pragma once
// A capture session: one input device (optional) and metadata outputs. While running, each
// frame its device delivers goes to every output.
#include "kit/media/CaptureDevice.h"
#include "kit/media/CaptureMetadataOutput.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
 public:
  static std::shared_ptr<CaptureSession> create();
  ~CaptureSession();

  void setSessionPreset(std::string preset) { preset_ = std::move(preset); }
  const std::string& sessionPreset() const { return preset_; }

  // Whether an input can be made of the device: there is one and access was granted.
  static bool canMakeInput(const std::shared_ptr<CaptureDevice>& device);
  // Answers false (and adds nothing) when no input can be made of the device.
  bool addInput(const std::shared_ptr<CaptureDevice>& device);
  const std::shared_ptr<CaptureDevice>& input() const { return input_; }

  void addOutput(const std::shared_ptr<CaptureMetadataOutput>& output);
  const std::vector<std::shared_ptr<CaptureMetadataOutput>>& outputs() const { return outputs_; }

  // A session without input runs too; it just never sees a frame.
  void startRunning() { running_ = true; }
  void stopRunning() { running_ = false; }
  bool isRunning() const { return running_; }

 private:
  friend class CaptureDevice;
  CaptureSession() = default;
  void process(const Image& frame);
  void refreshAvailableTypes();

  std::string preset_;
  std::shared_ptr<CaptureDevice> input_;
  std::vector<std::shared_ptr<CaptureMetadataOutput>> outputs_;
  bool running_ = false;
};

}  // namespace kit
