#pragma once
// The camera view of the code scanner: the live picture over the whole view, the picture
// dimmed around a square scan window in the middle of the screen, a frame and a sweeping line
// in the window, the title, a hint, a back button and the photo button. It reads QR, EAN-13,
// EAN-8 and Code 128 codes inside the window only and hands the first code of each detection
// to its delegate, which decides when to stop.
//
// All positions come from the main screen's size, scaled by k = width / 375.
//
// The live picture is the default video device's: on the desktop a still picture standing in
// for the camera (CaptureDevice::usePicture), shown over the whole view. Without a camera, or
// without access to it, the scan window says so and offers the album ("打开相册").
#include "app/QRCodeReaderViewDelegate.h"
#include "kit/foundation/Timer.h"
#include "kit/media/CaptureMetadataOutput.h"
#include "kit/media/CaptureSession.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz {

class QRCodeReaderView : public kit::View, public kit::CaptureMetadataOutputObjectsDelegate {
 public:
  // Builds the overlay and the capture and starts the capture; the line shows from the first
  // loopDrawLine on.
  static std::shared_ptr<QRCodeReaderView> create(kit::Rect frame);
  ~QRCodeReaderView() override;

  // The scan window on the main screen, in screen points: 274 k square, centred.
  static kit::Rect scanWindowRect();

  std::shared_ptr<QRCodeReaderViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QRCodeReaderViewDelegate> delegate) { delegate_ = std::move(delegate); }

  void setOverlayPickerView(kit::View& view);
  void instanceDevice();
  // The capture's rectangle of interest for a crop inside the reader's bounds. The capture
  // runs in the camera's landscape orientation, so the axes are exchanged.
  static kit::Rect getScanCrop(kit::Rect rect, kit::Rect readerViewBounds);

  // Switch the capture only; the line goes on.
  void start();
  void stop();

  // (Re)starts the line at the top of the window with a fresh timer.
  void loopDrawLine();
  void moveScanLayer(kit::Timer& timer);

  void captureOutput(kit::CaptureMetadataOutput& output,
                     const std::vector<kit::MetadataObject>& metadataObjects) override;

  void back(kit::Button& sender);
  void chooseFromphoto();

  void turnTorchOn(bool on);
  void turnBtnEvent(kit::Button& button);

  // Six hexadecimal digits as an opaque colour; an absent or unreadable text gives black.
  static kit::Color colorFromHexRGB(const std::optional<std::string>& text);

  // A closed scanner must neither stay alive through its line timer nor go on stepping.
  void didMoveToWindow() override;

  // --- For the screen and tests.
  const std::shared_ptr<kit::CaptureSession>& session() const { return session_; }
  const std::shared_ptr<kit::CaptureMetadataOutput>& metadataOutput() const { return output_; }
  const std::shared_ptr<kit::ImageView>& scanZomeBack() const { return scanZomeBack_; }
  const std::shared_ptr<kit::ImageView>& readLineView() const { return readLineView_; }
  const std::shared_ptr<kit::Timer>& timer() const { return timer_; }
  const std::shared_ptr<kit::Button>& photographButton() const { return photographButton_; }
  // Stands for the live picture: the lowest subview, filling the view.
  const std::shared_ptr<kit::View>& previewView() const { return previewView_; }
  // In the scan window when there is no camera (or no access to it): what is missing and
  // the way to the album. Null while a camera is in use.
  const std::shared_ptr<kit::Label>& cameraNotice() const { return cameraNotice_; }
  const std::shared_ptr<kit::Button>& albumButton() const { return albumButton_; }

  static constexpr const char* kNoCameraText = "这台设备没有可用的相机\n可以从相册中选取含二维码的图片";
  static constexpr const char* kNoAccessText = "没有使用相机的权限\n可以从相册中选取含二维码的图片";
  static constexpr const char* kAlbumButtonTitle = "打开相册";

 private:
  explicit QRCodeReaderView(kit::Rect frame);
  void endLine();
  void showLivePicture(const kit::ImagePtr& picture);
  void showCameraMissing(const char* text);

  std::weak_ptr<QRCodeReaderViewDelegate> delegate_;
  std::shared_ptr<kit::CaptureSession> session_;
  std::shared_ptr<kit::CaptureMetadataOutput> output_;
  std::shared_ptr<kit::ImageView> scanZomeBack_;
  std::shared_ptr<kit::ImageView> readLineView_;
  std::shared_ptr<kit::Timer> timer_;
  std::shared_ptr<kit::Button> photographButton_;
  std::shared_ptr<kit::View> previewView_;
  std::shared_ptr<kit::Label> cameraNotice_;
  std::shared_ptr<kit::Button> albumButton_;
};

}  // namespace lz
