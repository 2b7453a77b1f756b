#pragma once
// The one code scanner: the camera view over the whole screen, the first code seen in its
// window or the first QR code of a photo from the library, handed with the caller's tag to
// the delegate; then the screen pops itself.
//
//   auto scanner = std::make_shared<lz::ScanViewController>();
//   scanner->setDelegate(self);   // held strongly until the scanner leaves its stack
//   scanner->setTag("1");
//   navigationController()->pushViewController(scanner, true);
#include "app/QRCodeReaderView.h"
#include "app/ScanViewControllerDeleagte.h"
#include "kit/foundation/WorkOwner.h"
#include "kit/media/MetadataObject.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImagePickerController.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz {

class ScanViewController : public BaseViewController,
                           public QRCodeReaderViewDelegate,
                           public kit::ImagePickerControllerDelegate {
 public:
  ScanViewController() = default;

  const std::shared_ptr<ScanViewControllerDeleagte>& delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<ScanViewControllerDeleagte> delegate) { delegate_ = std::move(delegate); }
  const std::optional<std::string>& tag() const { return tag_; }
  void setTag(std::optional<std::string> tag) { tag_ = std::move(tag); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // A fresh camera view in place of the current one, faded in.
  void InitScan();
  void reStartScan();
  void accordingQcode(const std::string& code);

  const std::shared_ptr<QRCodeReaderView>& readview() const { return readview_; }
  const std::shared_ptr<kit::Button>& backButton();
  void backAction() override;

  // From the camera view.
  void readerScanResult(const std::string& result) override;
  void backButtonClick() override;
  void photographButtonClick() override;

  // From the photo picker.
  void imagePickerController(kit::ImagePickerController& picker, const kit::PickedMediaInfo& info) override;
  void imagePickerControllerDidCancel(kit::ImagePickerController& picker) override;

 private:
  void showLibraryUnavailableAlert();
  bool isInNavigationStack() const;
  // What the search of a picked picture found, back on the main loop; `couldNotRun` when it
  // found nothing because it could not search.
  void pictureSearched(kit::ImagePickerController& picker, const std::vector<kit::MetadataObject>& found,
                       bool couldNotRun);

  std::shared_ptr<ScanViewControllerDeleagte> delegate_;
  std::optional<std::string> tag_;
  std::shared_ptr<QRCodeReaderView> readview_;
  std::shared_ptr<kit::Button> backButton_;
  // The search of the picture picked last, which another pick, a cancel or the screen's end
  // drops.
  kit::WorkOwner searchWork_;
};

}  // namespace lz
