#pragma once
// The image picker, presented modally. The source types that are available are a setting
// (the photo library and saved photos by default, no camera). On the desktop the library is
// a folder (PhotoLibrary): the picker shows its PNG and JPEG files as a grid of thumbnails
// under a bar with the folder's name and "取消". The folder is listed and the thumbnails made
// off the main loop, so the picker opens at once whatever the folder holds; the grid fills as
// they come. A tap reads that file (within PictureFile's bounds, off the main loop too) and
// hands it over; a file that cannot be read, an empty folder or one that cannot be opened is
// said in the picker. "取消" and the Esc key cancel. Tests may also hand a
// picture over through pickImage() or cancel() on the picker that is shown.
#include "kit/foundation/WorkOwner.h"
#include "kit/media/Image.h"
#include "kit/media/PictureFile.h"
#include "kit/media/ThumbnailLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/EscapeKeyTarget.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

// What a pick hands over (the info dictionary).
struct PickedMediaInfo {
  std::string mediaType = "public.image";
  ImagePtr originalImage;
  ImagePtr editedImage;  // only when editing was allowed
};

class ImagePickerControllerDelegate {
 public:
  virtual ~ImagePickerControllerDelegate() = default;
  // A picture was picked. The picker stays until the delegate dismisses it.
  virtual void imagePickerController(ImagePickerController& picker, const PickedMediaInfo& info) {
    (void)picker;
    (void)info;
  }
  // The user cancelled. A delegate that does not take this leaves the picker to dismiss
  // itself, as this default does.
  virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

class ImagePickerController : public ViewController,
                              public CollectionViewDataSource,
                              public CollectionViewDelegateFlowLayout,
                              public EscapeKeyTarget {
 public:
  static constexpr const char* kMediaTypeImage = "public.image";
  static constexpr int kColumns = 4;
  static constexpr double kSpacing = 2;
  static constexpr double kBarHeight = 64;

  static bool isSourceTypeAvailable(ImagePickerSourceType type);
  // "public.image" for an available source, nothing for another.
  static std::vector<std::string> availableMediaTypesForSourceType(ImagePickerSourceType type);
  // Tests and device back ends: which sources the device offers.
  static void setSourceTypeAvailable(ImagePickerSourceType type, bool available);
  static void resetAvailability();

  // The picker on screen now, if any (from its appearance to its disappearance).
  static std::shared_ptr<ImagePickerController> current();

  ImagePickerSourceType sourceType() const { return sourceType_; }
  void setSourceType(ImagePickerSourceType type) { sourceType_ = type; }
  const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
  void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
  std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // The user picks `original`; with editing allowed the edited form is `edited` (or the
  // original when none is given), without it there is none.
  void pickImage(ImagePtr original, ImagePtr edited = nullptr);
  void cancel();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Dark text over the picker's light bar.
  StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::Default; }
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // --- The folder's grid.
  const std::string& folder() const { return folder_; }
  // The folder's pictures by name; none until the folder has been listed.
  const std::vector<std::string>& pictureNames() const { return names_; }
  bool isFolderListed() const { return listed_; }
  // Reads the index-th picture on a worker thread, then (on the main loop) hands it over or
  // says in the picker why it cannot.
  void pickPictureAt(long index);
  // What the picker says now (an empty or unreadable folder, a picture refused); empty when
  // nothing.
  std::string message() const;
  // The refusal of a picture with this name.
  static std::string refusal(PictureFile::Problem problem, const std::string& name);
  const std::shared_ptr<CollectionView>& gridView() const { return gridView_; }
  const std::shared_ptr<ThumbnailLoader>& thumbnails() const { return thumbnails_; }

  long collectionViewNumberOfItemsInSection(CollectionView& collectionView, long section) override;
  std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                                           const IndexPath& indexPath) override;
  bool collectionViewShouldSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
  void collectionViewDidSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

  bool escapePressed() override;

 private:
  void loadFolder();
  // Lists the folder on a worker thread unless it is listed or being listed.
  void listFolder();
  void folderListed(bool opened, std::vector<std::string> names);
  void buildBar();
  void buildGrid();
  void buildMessages();
  void showFolderMessage(const std::string& text);
  void showNotice(const std::string& text);
  void layoutNotice();
  void thumbnailReady(const std::string& path);
  void pictureRead(std::uint64_t pick, const std::string& name, PictureFile::Result picture);
  // A picture still being read is neither handed over nor read on.
  void dropPick();
  std::string pathOf(const std::string& name) const;

  ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
  std::vector<std::string> mediaTypes_{kMediaTypeImage};
  bool allowsEditing_ = false;
  std::weak_ptr<ImagePickerControllerDelegate> delegate_;
  std::string folder_;
  std::vector<std::string> names_;
  bool listed_ = false;
  bool listing_ = false;
  WorkOwner listWork_;  // the folder's listing, dropped when the picker goes away before it ends
  std::uint64_t pickNumber_ = 0;  // the latest tap's; a read of an earlier one is dropped
  WorkOwner pickWork_;            // the read of the latest tap, stopped when it is no longer wanted
  std::shared_ptr<ThumbnailLoader> thumbnails_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> cancelButton_;
  std::shared_ptr<CollectionView> gridView_;
  std::shared_ptr<Label> folderMessageLabel_;
  std::shared_ptr<View> noticeBox_;
  std::shared_ptr<Label> noticeLabel_;
};

}  // namespace kit
