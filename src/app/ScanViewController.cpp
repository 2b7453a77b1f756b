#include "app/ScanViewController.h"

#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/WorkBudget.h"
#include "kit/media/CodeDetector.h"
#include "kit/media/Decoding.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Target.h"
#include "screen/Lazy.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lz {

namespace {

constexpr double kFadeInDuration = 0.5;
constexpr double kBackButtonInset = 30;
constexpr double kSettingsAlertSystemVersion = 8;

void setStatusBarStyle(kit::StatusBarStyle style) { kit::Application::sharedApplication().setStatusBarStyle(style); }

}  // namespace

void ScanViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(kit::Color::whiteColor());
  setStatusBarStyle(kit::StatusBarStyle::LightContent);
  InitScan();
  auto button = backButton();
  view()->addSubview(button);
  button->sizeToFit();
  button->setFrame(kit::Rect(kBackButtonInset, kBackButtonInset, button->frame().width(), button->frame().height()));
}

void ScanViewController::InitScan() {
  if (readview_) readview_->removeFromSuperview();
  const kit::Size screen = kit::Screen::mainScreen().bounds().size;
  readview_ = QRCodeReaderView::create(kit::Rect(0, 0, screen.width, screen.height));
  readview_->setBackgroundColor(kit::Color::clearColor());
  readview_->setDelegate(std::weak_ptr<QRCodeReaderViewDelegate>(kit::weakFrom(this)));
  readview_->setAlpha(0);
  // Always below the screen's own back button.
  if (backButton_ && backButton_->superview() == view()) {
    view()->insertSubviewBelowSubview(readview_, backButton_);
  } else {
    view()->addSubview(readview_);
  }
  auto reader = readview_;
  kit::View::animateWithDuration(kFadeInDuration, [reader] { reader->setAlpha(1); });
}

const std::shared_ptr<kit::Button>& ScanViewController::backButton() {
  return lazy(backButton_, [&] {
    auto made = std::make_shared<kit::Button>();
    made->setImage(kit::Image::named("back"));
    made->addTarget(this, &ScanViewController::backAction, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

void ScanViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ScanViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // The bar's own flag would be undone by the stack's next layout: hide it through the stack.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  reStartScan();
}

void ScanViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false);
}

void ScanViewController::viewDidDisappear(bool animated) {
  BaseViewController::viewDidDisappear(animated);
  if (readview_) readview_->stop();
  // Closed (popped, by any way): let go of the delegate, so that a caller that keeps the
  // scanner does not keep itself alive through it, and of a picture still being searched.
  if (!isInNavigationStack()) {
    delegate_.reset();
    searchWork_.dropAll();
  }
}

bool ScanViewController::isInNavigationStack() const {
  auto navigation = navigationController();
  if (!navigation) return false;
  const auto& stack = navigation->viewControllers();
  return std::any_of(stack.begin(), stack.end(), [this](const auto& screen) { return screen.get() == this; });
}

void ScanViewController::reStartScan() {
  if (!readview_) return;
  readview_->loopDrawLine();
  readview_->start();
}

void ScanViewController::readerScanResult(const std::string& result) {
  // A code already on its way when the capture stopped belongs to a read that is over: the
  // delegate hears of one code and the screen pops once.
  if (!readview_ || !readview_->session()->isRunning()) return;
  readview_->stop();
  accordingQcode(result);
}

void ScanViewController::accordingQcode(const std::string& code) {
  auto delegate = delegate_;
  if (!delegate || !delegate->respondsToScanResult()) return;
  auto keepAlive = shared_from_this();
  delegate->scanResult(code, tag_);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ScanViewController::backButtonClick() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Photo pick -------------------------------------------------------------------------

void ScanViewController::photographButtonClick() {
  if (readview_) readview_->stop();
  if (!kit::ImagePickerController::isSourceTypeAvailable(kit::ImagePickerSourceType::PhotoLibrary)) {
    showLibraryUnavailableAlert();
    return;
  }
  auto picker = std::make_shared<kit::ImagePickerController>();
  picker->setSourceType(kit::ImagePickerSourceType::PhotoLibrary);
  picker->setMediaTypes(kit::ImagePickerController::availableMediaTypesForSourceType(
      kit::ImagePickerSourceType::SavedPhotosAlbum));
  picker->setAllowsEditing(false);
  picker->setDelegate(std::weak_ptr<kit::ImagePickerControllerDelegate>(kit::weakFrom(this)));
  presentViewController(picker, true, [] { setStatusBarStyle(kit::StatusBarStyle::Default); });
}

void ScanViewController::showLibraryUnavailableAlert() {
  if (kit::Device::currentDevice().systemVersionNumber() < kSettingsAlertSystemVersion) {
    auto alert = std::make_shared<kit::AlertView>("提示", "设备不支持访问相册，请在设置->隐私->照片中进行设置！",
                                                  std::weak_ptr<kit::AlertViewDelegate>{}, "确定");
    alert->show();
    return;
  }
  // Neither button leads anywhere: the user opens the settings by hand.
  auto alert = kit::AlertController::alertControllerWithTitle("提示", "未开启访问相册权限，现在去开启！",
                                                              kit::AlertControllerStyle::Alert);
  alert->addAction(std::make_shared<kit::AlertAction>("取消", kit::AlertActionStyle::Cancel));
  alert->addAction(std::make_shared<kit::AlertAction>("确定", kit::AlertActionStyle::Default));
  presentViewController(alert, true);
}

// The picture is searched on a worker while the picker stays up, by the code reader's process
// (killed at once by the work's stop, however long its call), ending with the first size of
// the picture that shows a code (a code filling a photo reads once the picture is shrunk, a
// small one only at full size); its answer comes back to the loop unless another picture was
// picked, the pick was cancelled or the scanner has gone meanwhile. A search that spends the
// processor time a decode of the picture may spend, the reader's included, ends as one that
// found nothing; one that could not search (no reader's process could read it) asks the
// person to try again, since the picture may well hold a code.
void ScanViewController::imagePickerController(kit::ImagePickerController& picker, const kit::PickedMediaInfo& info) {
  searchWork_.dropAll();
  const kit::ImagePtr image = info.editedImage ? info.editedImage : info.originalImage;
  std::weak_ptr<ScanViewController> weakSelf = kit::weakFrom(this);
  std::weak_ptr<kit::ImagePickerController> weakPicker = kit::weakFrom(&picker);
  kit::BackgroundQueue::shared().run(
      [image, weakSelf, weakPicker](const std::stop_token& stop) -> kit::RunLoop::Task {
        kit::CodeDetector::StillSearchOutcome searched;
        if (image) {
          const auto pixels =
              static_cast<std::uint64_t>(image->pixelWidth()) * static_cast<std::uint64_t>(image->pixelHeight());
          kit::WorkBudget budget(stop, kit::decodeBudget(pixels));
          searched = kit::CodeDetector::searchStill(*image, kit::CodeDetector::StillSearch::FirstSizeWithACode, budget);
        }
        if (stop.stop_requested()) return nullptr;
        return [weakSelf, weakPicker, found = std::move(searched.codes), couldNotRun = searched.couldNotRun] {
          auto self = weakSelf.lock();
          auto shownPicker = weakPicker.lock();
          if (self && shownPicker) self->pictureSearched(*shownPicker, found, couldNotRun);
        };
      },
      searchWork_.token());
}

void ScanViewController::pictureSearched(kit::ImagePickerController& picker, const std::vector<kit::MetadataObject>& found,
                                         bool couldNotRun) {
  std::weak_ptr<ScanViewController> weakSelf = kit::weakFrom(this);
  if (!found.empty()) {
    const std::string code = found.front().stringValue;
    picker.dismissViewControllerAnimated(true, [weakSelf, code] {
      setStatusBarStyle(kit::StatusBarStyle::LightContent);
      if (auto self = weakSelf.lock()) self->accordingQcode(code);
    });
    return;
  }
  const char* message = couldNotRun ? "识别失败，请重试！" : "该图片没有包含一个二维码！";
  auto alert = std::make_shared<kit::AlertView>("提示", message, std::weak_ptr<kit::AlertViewDelegate>{}, "确定");
  alert->show();
  picker.dismissViewControllerAnimated(true, [weakSelf] {
    setStatusBarStyle(kit::StatusBarStyle::LightContent);
    if (auto self = weakSelf.lock(); self && self->readview_) self->readview_->start();
  });
}

void ScanViewController::imagePickerControllerDidCancel(kit::ImagePickerController& picker) {
  searchWork_.dropAll();
  picker.dismissViewControllerAnimated(true, [] { setStatusBarStyle(kit::StatusBarStyle::LightContent); });
}

}  // namespace lz
