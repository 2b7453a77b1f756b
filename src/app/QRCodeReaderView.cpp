/*
 * Dims the screen around a square window, runs code detection limited to that square, and passes
 * results and taps to a weakly held delegate. create builds the overlay first; instanceDevice then
 * adds the frame, joins the output to the session, slips the preview beneath everything and starts
 * the capture. The sweeping line runs apart from the capture: loopDrawLine starts a repeating
 * timer, its ticks go to moveScanLayer, and that calls loopDrawLine again once the line is near
 * the bottom. Leaving the window ends the line but does not touch the session.
 */
#include "app/QRCodeReaderView.h"

#include "app/ColorExtension.h"
#include "kit/media/CaptureDevice.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextAttributes.h"

#include <cctype>
#include <algorithm>
#include <cstdint>
#include <limits>

namespace lz {

namespace {

constexpr double kDesignWidth = 375;
constexpr double kStatusBarHeight = 20;
constexpr double kMaskAlpha = 0.6;
constexpr double kLineInterval = 1.0 / 30;
constexpr double kLineStep = 7;
constexpr double kLineStepDuration = 0.1;
// The line starts over once its top edge is less than this far from the window's bottom edge.
constexpr double kLineBottomMargin = 10;

// Where everything goes, from the main screen's size: W, H, k = W / 375, window side s,
// window top T and left L.
struct Geometry {
  double W;
  double H;
  double k;
  double s;
  double T;
  double L;
};

// Worked out afresh on each call from the current screen size. A 375 by 667 screen gives k = 1, s
// = 274, T = 196.5 and L = 50.5.
Geometry geometry() {
  const kit::Size screen = kit::Screen::mainScreen().bounds().size;
  Geometry g{};
  g.W = screen.width;
  g.H = screen.height;
  g.k = g.W / kDesignWidth;
  g.s = 274 * g.k;
  g.T = (g.H - g.s) / 2;
  g.L = (g.W - g.s) / 2;
  return g;
}

std::shared_ptr<kit::View> maskView(kit::Rect frame) {
  auto mask = std::make_shared<kit::View>(frame);
  // The alpha goes on the background colour, not on the view, so the labels and buttons placed
  // inside a mask are not dimmed with it.
  mask->setBackgroundColor(QRCodeReaderView::colorFromHexRGB("666666").withAlpha(kMaskAlpha));
  return mask;
}

kit::Color white() { return ext::color::colorWithHexString("#ffffff"); }

// The code types the scanner reads, in the order they are asked for.
const std::vector<kit::CodeType> kWantedCodeTypes = {kit::CodeType::QR, kit::CodeType::EAN13, kit::CodeType::EAN8,
                                                     kit::CodeType::Code128};

}  // namespace

// Construction has two phases because instanceDevice calls shared_from_this, which works only once
// a shared_ptr owns the view. The constructor is private, so make_shared cannot be used here.
std::shared_ptr<QRCodeReaderView> QRCodeReaderView::create(kit::Rect frame) {
  std::shared_ptr<QRCodeReaderView> view(new QRCodeReaderView(frame));
  view->setOverlayPickerView(*view);
  view->instanceDevice();
  return view;
}

QRCodeReaderView::QRCodeReaderView(kit::Rect frame) : kit::View(frame) {}

// Both members are null until they are first set up, hence the checks.
QRCodeReaderView::~QRCodeReaderView() {
  if (timer_) timer_->invalidate();
  if (session_) session_->stopRunning();
}

kit::Rect QRCodeReaderView::scanWindowRect() {
  const Geometry g = geometry();
  return kit::Rect(g.L, g.T, g.s, g.s);
}

// create passes the view itself. Whatever view receives the overlay, the buttons call back to this
// object.
void QRCodeReaderView::setOverlayPickerView(kit::View& view) {
  const Geometry g = geometry();
  const double k = g.k;

  auto statusStrip = std::make_shared<kit::View>(kit::Rect(0, 0, g.W, kStatusBarHeight));
  statusStrip->setBackgroundColor(kit::Color::blackColor());
  view.addSubview(statusStrip);

  // Fills the space from the status strip down to the window. The title and back button use this
  // mask's coordinates, which begin 20 points down the screen.
  auto topMask = maskView(kit::Rect(0, kStatusBarHeight, g.W, g.T - kStatusBarHeight));
  view.addSubview(topMask);

  auto title = std::make_shared<kit::Label>(kit::Rect(157 * k, 12 * k, 85 * k, 20 * k));
  title->setText("扫一扫");
  title->setTextColor(kit::Color::whiteColor());
  title->setFont(kit::Font::systemFontOfSize(20 * k));
  topMask->addSubview(title);

  auto backButton = std::make_shared<kit::Button>(kit::Rect(10 * k, 12, 50, 20));
  backButton->setImage(kit::Image::named("scan_icon_back_white"));
  backButton->setImageEdgeInsets(kit::EdgeInsets{0, -30, 0, 0});
  backButton->addTarget(this, &QRCodeReaderView::back, kit::ControlEvent::TouchUpInside);
  topMask->addSubview(backButton);

  view.addSubview(maskView(kit::Rect(0, g.T, g.L, g.s)));
  view.addSubview(maskView(kit::Rect(g.W - g.L, g.T, g.L, g.s)));

  // H - T is the window's lower edge because the window is centred: 667 - 196.5 = 470.5, the same
  // as 196.5 + 274.
  auto bottomMask = maskView(kit::Rect(0, g.H - g.T, g.W, g.T));
  view.addSubview(bottomMask);

  auto hint = std::make_shared<kit::Label>(kit::Rect(0, 10 * k, g.W, 50 * k));
  hint->setTextAlignment(kit::TextAlignment::Center);
  hint->setTextColor(white());
  hint->setFont(kit::Font::systemFontOfSize(18 * k));
  hint->setNumberOfLines(0);
  hint->setText("将取景框对准二维码,\n即可自动扫描。");
  bottomMask->addSubview(hint);

  const kit::Size buttonSize{110 * k, 100 * k};
  // Placed in the bottom mask's coordinates with 20 k left below it: for T = 196.5 and k = 1 the
  // top is at 76.5.
  photographButton_ = std::make_shared<kit::Button>(kit::Rect((g.W - buttonSize.width) / 2,
                                                              g.T - 20 * k - buttonSize.height, buttonSize.width,
                                                              buttonSize.height));
  photographButton_->setTitle("从相册中选取");
  photographButton_->titleLabel()->setFont(kit::Font::systemFontOfSize(18 * k));
  photographButton_->setTitleColor(white());
  photographButton_->setImage(kit::Image::named("scan_icon_photo_normal"));
  // Image above, title below.
  photographButton_->setImageEdgeInsets(kit::EdgeInsets{-30 * k, 15 * k, 0, 0});
  photographButton_->setTitleEdgeInsets(kit::EdgeInsets{95 * k, -65 * k, 0, 0});
  photographButton_->addTarget(this, &QRCodeReaderView::chooseFromphoto, kit::ControlEvent::TouchUpInside);
  bottomMask->addSubview(photographButton_);
}

void QRCodeReaderView::instanceDevice() {
  const Geometry g = geometry();
  // Only the size of this rectangle matters in the end: setCenter below moves the frame to the
  // middle of the screen, and getScanCrop ignores the origin.
  const kit::Rect crop(60 * g.k, g.T, g.s, g.s);

  scanZomeBack_ = std::make_shared<kit::ImageView>(kit::Image::named("scan_frame"));
  scanZomeBack_->setBackgroundColor(kit::Color::clearColor());
  scanZomeBack_->setBorderColor(kit::Color::whiteColor());
  scanZomeBack_->setBorderWidth(2.5);
  scanZomeBack_->setFrame(crop);
  scanZomeBack_->setCenter(kit::Point{g.W / 2, g.H / 2});
  addSubview(scanZomeBack_);

  // The overlay is laid out from the screen but this region from the view's frame, so the two
  // agree when the view fills the screen.
  const kit::Rect interest = getScanCrop(crop, frame());

  auto device = kit::CaptureDevice::defaultVideoDevice();
  output_ = kit::CaptureMetadataOutput::create();
  output_->setMetadataObjectsDelegate(std::static_pointer_cast<QRCodeReaderView>(shared_from_this()));
  output_->setRectOfInterest(interest);

  session_ = kit::CaptureSession::create();
  session_->setSessionPreset("High");
  // No camera or no access: the session runs without input and reads nothing.
  const bool hasInput = kit::CaptureSession::canMakeInput(device) && session_->addInput(device);
  session_->addOutput(output_);

  const auto available = output_->availableMetadataObjectTypes();
  std::vector<kit::CodeType> types;
  // Requests only the types the output offers, keeping the wanted order; if it offers none of them
  // the list is empty.
  for (kit::CodeType type : kWantedCodeTypes) {
    if (std::find(available.begin(), available.end(), type) != available.end()) types.push_back(type);
  }
  output_->setMetadataObjectTypes(types);

  previewView_ = std::make_shared<kit::View>(bounds());
  previewView_->setContentMode(kit::ContentMode::ScaleAspectFill);
  previewView_->setUserInteractionEnabled(false);
  // Index 0 puts the preview under the masks and the scan frame, which were added earlier.
  insertSubview(previewView_, 0);
  if (hasInput) {
    showLivePicture(device->picture());
  } else {
    // A device that exists but gave no input is reported as lacking access; a null device as no
    // camera.
    showCameraMissing(device ? kNoAccessText : kNoCameraText);
  }

  session_->startRunning();
}

void QRCodeReaderView::showLivePicture(const kit::ImagePtr& picture) {
  // Without a picture the preview stays empty.
  if (!picture) return;
  auto still = std::make_shared<kit::ImageView>(picture);
  still->setFrame(previewView_->bounds());
  still->setContentMode(kit::ContentMode::ScaleAspectFill);
  // Aspect fill can make the picture larger than its view, so the overflow is cut off.
  still->setClipsToBounds(true);
  previewView_->addSubview(still);
}

void QRCodeReaderView::showCameraMissing(const char* text) {
  const Geometry g = geometry();
  const double k = g.k;
  // An empty preview reads as a camera that shows nothing.
  previewView_->setBackgroundColor(colorFromHexRGB("333333"));
  // The notice ends exactly at the window's middle and the album button starts 16 k below it. Both
  // are added to this view, not to the preview, which lies under the masks and takes no touches.
  cameraNotice_ = std::make_shared<kit::Label>(kit::Rect(g.L + 16 * k, g.T + g.s / 2 - 60 * k, g.s - 32 * k, 60 * k));
  cameraNotice_->setText(text);
  cameraNotice_->setTextColor(white());
  cameraNotice_->setFont(kit::Font::systemFontOfSize(15 * k));
  cameraNotice_->setTextAlignment(kit::TextAlignment::Center);
  cameraNotice_->setNumberOfLines(0);
  addSubview(cameraNotice_);

  albumButton_ = std::make_shared<kit::Button>(kit::Rect(g.L + (g.s - 120 * k) / 2, g.T + g.s / 2 + 16 * k, 120 * k,
                                                         36 * k));
  albumButton_->setTitle(kAlbumButtonTitle);
  albumButton_->setTitleColor(white());
  albumButton_->titleLabel()->setFont(kit::Font::systemFontOfSize(16 * k));
  albumButton_->setBorderColor(kit::Color::whiteColor());
  albumButton_->setBorderWidth(1);
  // Half of the 36 k height, which makes the ends semicircles.
  albumButton_->setCornerRadius(18 * k);
  albumButton_->addTarget(this, &QRCodeReaderView::chooseFromphoto, kit::ControlEvent::TouchUpInside);
  addSubview(albumButton_);
}

// Gives fractions of the bounds, assuming the crop is centred in them. A 274 square in 375 by 667
// gives x = 196.5 / 667 = 0.295, y = 50.5 / 375 = 0.135, width 0.411 and height 0.731. Empty
// bounds would divide by zero, so they select the whole picture instead.
kit::Rect QRCodeReaderView::getScanCrop(kit::Rect rect, kit::Rect readerViewBounds) {
  const double boundsWidth = readerViewBounds.width();
  const double boundsHeight = readerViewBounds.height();
  if (boundsWidth <= 0 || boundsHeight <= 0) return kit::Rect(0, 0, 1, 1);
  return kit::Rect((boundsHeight - rect.height()) / 2 / boundsHeight, (boundsWidth - rect.width()) / 2 / boundsWidth,
                   rect.height() / boundsHeight, rect.width() / boundsWidth);
}

void QRCodeReaderView::start() { session_->startRunning(); }

void QRCodeReaderView::stop() { session_->stopRunning(); }

void QRCodeReaderView::loopDrawLine() {
  // Ends a running timer first, so two timers never move the line at once.
  endLine();
  const Geometry g = geometry();
  const kit::Rect lineFrame(70 * g.k, g.T, 240 * g.k, 19 * g.k);
  // The image view is made once and reused by later sweeps.
  if (!readLineView_) {
    readLineView_ = std::make_shared<kit::ImageView>(kit::Image::named("scan_scanline"));
    readLineView_->setFrame(lineFrame);
    addSubview(readLineView_);
  } else {
    readLineView_->setAlpha(1);
    readLineView_->setFrame(lineFrame);
  }
  // The timer holds the view weakly: the view's owner decides how long it lives.
  std::weak_ptr<QRCodeReaderView> weakSelf = std::static_pointer_cast<QRCodeReaderView>(shared_from_this());
  timer_ = kit::Timer::scheduled(kLineInterval, true, [weakSelf](kit::Timer& timer) {
    if (auto self = weakSelf.lock()) self->moveScanLayer(timer);
  });
  // Takes the first step at once instead of waiting for the first interval.
  timer_->fire();
}

// One tick of the sweep. With s = 274 the line steps 7 points at a time to offset 266; there 266 +
// 10 exceeds 274 and the next tick restarts it, so a sweep takes 38 ticks, about 1.3 seconds.
void QRCodeReaderView::moveScanLayer(kit::Timer&) {
  if (!readLineView_) return;
  const Geometry g = geometry();
  kit::Rect frame = readLineView_->frame();
  if (g.s < frame.y() - g.T + kLineBottomMargin) {
    readLineView_->setFrame(kit::Rect(frame.x(), g.T, frame.width(), frame.height()));
    loopDrawLine();
    // loopDrawLine has already reset the line and taken a step. Going on would use the old local
    // frame and send the line back to the bottom.
    return;
  }
  frame.origin.y += kLineStep;
  std::weak_ptr<kit::ImageView> line = readLineView_;
  // Each animation outlasts the interval between ticks, so successive steps overlap. The block
  // holds the line weakly and does nothing once it is gone.
  kit::View::animateWithDuration(kLineStepDuration, [line, frame] {
    if (auto view = line.lock()) view->setFrame(frame);
  });
}

// Clearing the pointer makes repeated calls harmless and lets timer() show whether a sweep is
// running.
void QRCodeReaderView::endLine() {
  if (!timer_) return;
  timer_->invalidate();
  timer_.reset();
}

void QRCodeReaderView::didMoveToWindow() {
  kit::View::didMoveToWindow();
  // Only removal is handled: a view put back into a window needs a new loopDrawLine call to get
  // its line moving.
  if (!window()) endLine();
}

// No code is remembered between detections, so the delegate can receive the same one again while
// the capture runs.
void QRCodeReaderView::captureOutput(kit::CaptureMetadataOutput&,
                                     const std::vector<kit::MetadataObject>& metadataObjects) {
  if (metadataObjects.empty()) return;
  const std::string code = metadataObjects.front().stringValue;
  if (auto d = delegate()) d->readerScanResult(code);
}

void QRCodeReaderView::back(kit::Button&) {
  if (auto d = delegate()) d->backButtonClick();
}

// Shared by the photo button and the album button. A delegate that no longer exists makes the tap
// do nothing.
void QRCodeReaderView::chooseFromphoto() {
  if (auto d = delegate()) d->photographButtonClick();
}

// Needs a device with both torch and flash, and changes it only while holding the configuration
// lock; otherwise it returns without effect.
void QRCodeReaderView::turnTorchOn(bool on) {
  auto device = kit::CaptureDevice::defaultVideoDevice();
  if (!device || !device->hasTorch() || !device->hasFlash()) return;
  if (!device->lockForConfiguration()) return;
  device->setTorchOn(on);
  device->unlockForConfiguration();
}

void QRCodeReaderView::turnBtnEvent(kit::Button& button) {
  // The selected state is the switch: it is flipped first, and the new state is what the torch is
  // set to.
  button.setSelected(!button.isSelected());
  turnTorchOn(button.isSelected());
}

kit::Color QRCodeReaderView::colorFromHexRGB(const std::optional<std::string>& text) {
  if (!text) return kit::Color::blackColor();
  // Read as one hexadecimal number: leading space, an optional "0x", then digits; a value too
  // large for 32 bits reads as all ones.
  std::size_t i = 0;
  const std::string& t = *text;
  while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
  // The prefix is skipped only if a hex digit follows it; otherwise the "0" is read as the number
  // and reading stops at the "x".
  if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X') && i + 2 < t.size() &&
      std::isxdigit(static_cast<unsigned char>(t[i + 2]))) {
    i += 2;
  }
  std::uint64_t value = 0;
  for (; i < t.size() && std::isxdigit(static_cast<unsigned char>(t[i])); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i])));
    value = value * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    // Capping after each digit keeps the next multiplication by 16 well within 64 bits, however
    // long the text is.
    if (value > std::numeric_limits<std::uint32_t>::max()) value = std::numeric_limits<std::uint32_t>::max();
  }
  // Takes the low 24 bits as red, green and blue: "666666" gives 102 / 255 = 0.4 for each. Shorter
  // text is not expanded, so "fff" is red 0, green 15, blue 255, and bits above the 24 are
  // ignored.
  const auto component = [value](int shift) { return static_cast<double>((value >> shift) & 0xFF) / 255.0; };
  return kit::Color(component(16), component(8), component(0), 1.0);
}

}  // namespace lz
