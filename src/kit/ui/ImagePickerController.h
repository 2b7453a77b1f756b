#pragma once
// The image picker, presented modally. The source types that are available are a setting
// (the photo library and saved photos by default, no camera). On the desktop the library is
// a folder (PhotoLibrary): the picker shows its PNG and JPEG files as a grid of thumbnails
// under a bar with the folder's name and "取消". The folder is found and listed off the main
// loop (PhotoListing: a picker opened while a listing hangs waits for that one), so the picker
// opens at once whatever the folder holds and wherever it lies; the title and the grid fill in
// as they come. Thumbnails are kept across openings (one loader for every picker of a size),
// the cells in view asked for first.
//
// A tap reads that file (within PictureFile's bounds, off the main loop too, before any
// thumbnail, sharing a thumbnail's read of it) and hands it over; one not in within
// kProgressDelay shows on its cell how far its reading has come (or that it waits for its
// drive), and a tap on that cell again cancels it. A file that cannot be read, an empty folder or one that cannot be opened is said
// in the picker: a picture a tap could not open in a notice over the bottom of the grid, which
// goes kNoticeDuration after it showed (a newer one takes its place and its time) and lets every
// tap through to the photos under it. "取消" and the Esc key cancel. Tests may also hand a
// picture over through pickImage() or cancel() on the picker that is shown.
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WorkOwner.h"
#include "kit/media/Image.h"
#include "kit/media/PhotoFile.h"
#include "kit/media/PictureFile.h"
#include "kit/media/PictureReads.h"
#include "kit/media/ThumbnailLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/EscapeKeyTarget.h"
#include "kit/ui/PhotoGridCell.h"
#include "kit/ui/Label.h"
#include "kit/ui/PhotoListing.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class ImagePickerController;
class Timer;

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
  // A tapped file not in by then shows its progress on its cell, looked at again this often.
  static constexpr double kProgressDelay = 0.3;
  // What the picker says while its folder is being listed, once kProgressDelay has passed.
  static constexpr const char* kListingWord = "正在读取图片文件夹…";
  // What a tapped file's cell says while its read waits for its drive.
  static constexpr const char* kWaitingWord = PhotoGridCell::kWaitingWord;
  static constexpr double kProgressEvery = 0.25;
  // How long a notice shows: as long as the app's other short messages live.
  static constexpr double kNoticeDuration = 2.5;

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
  // The folder shown; empty until it has been found.
  const std::string& folder() const { return folder_; }
  // The folder's pictures by name; none until the folder has been listed.
  const std::vector<std::string>& pictureNames() const { return names_; }
  const std::vector<PhotoFile>& photos() const { return photos_; }
  bool isFolderListed() const { return listed_; }
  // The tap on the index-th picture: reads it off the main loop, then (on the main loop) hands
  // it over or says in the picker why it cannot. A tap on the picture being read cancels it.
  void pickPictureAt(long index);
  // The index of the picture being read or opened for a tap, if any.
  std::optional<long> pickingIndex() const;
  // What a tapped file's cell says while it is read: that it waits for its drive (nothing of it
  // has come: its drive sleeps, or its threads are held; a tap on it cancels), how much has come
  // of how much (once its size is known), else that it is being read; once in, that it is being
  // opened.
  static std::string readingProgress(std::uint64_t bytes, std::int64_t expected, bool opening, bool waiting = false);
  // What the picker says now (an empty or unreadable folder, a picture refused); empty when
  // nothing.
  std::string message() const;
  // The refusal of a picture with this name.
  static std::string refusal(PictureFile::Problem problem, const std::string& name);
  const std::shared_ptr<CollectionView>& gridView() const { return gridView_; }
  const std::shared_ptr<ThumbnailLoader>& thumbnails() const { return thumbnails_; }
  // The loader every picker of this size shares, so thumbnails outlive an opening (tests may
  // drop it to begin afresh).
  static std::shared_ptr<ThumbnailLoader> keptThumbnails(int side, double scale);
  static void forgetKeptThumbnails();

  long collectionViewNumberOfItemsInSection(CollectionView& collectionView, long section) override;
  std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& collectionView,
                                                                           const IndexPath& indexPath) override;
  bool collectionViewShouldSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;
  void collectionViewDidSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) override;

  bool escapePressed() override;

 private:
  // Finds and lists the folder off the main loop unless it is listed or being listed.
  void listFolder();
  void folderListed(const PhotoListing::Listed& listed);
  void sayWhileListing();
  void buildBar();
  void buildGrid();
  void buildMessages();
  void showFolderMessage(const std::string& text);
  void showNotice(const std::string& text);
  void hideNotice();
  void layoutNotice();
  void thumbnailReady(const std::string& path);
  // Asks, on the next turn, for the thumbnails of the cells in view, in the grid's order.
  void askForShownThumbnails();
  void pictureBytes(std::uint64_t pick, const std::string& name, const PictureReads::Outcome& outcome);
  void pictureRead(std::uint64_t pick, const std::string& name, PictureFile::Result picture);
  void showPickProgress(std::uint64_t pick);
  void setPickCellProgress(const std::string& text);
  // A picture still being read is neither handed over nor read on.
  void dropPick();

  ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
  std::vector<std::string> mediaTypes_{kMediaTypeImage};
  bool allowsEditing_ = false;
  std::weak_ptr<ImagePickerControllerDelegate> delegate_;
  std::string folder_;
  std::vector<PhotoFile> photos_;
  std::vector<std::string> names_;
  bool listed_ = false;
  std::shared_ptr<void> listing_;  // let go when the picker goes away first
  bool shownAsked_ = false;
  std::uint64_t pickNumber_ = 0;  // the latest tap's; a read of an earlier one is dropped
  // The tap being served: its picture, its read (while under way) and whether it is decoded.
  struct Picking {
    long index = 0;
    std::uint64_t want = 0;
    bool opening = false;
    std::string progress;  // shown on its cell once kProgressDelay has passed
  };
  std::optional<Picking> picking_;
  RunLoop::TimerId progressTimer_ = 0;
  RunLoop::TimerId listingNotice_ = 0;
  WorkOwner pickWork_;  // the decode of the latest tap, stopped when it is no longer wanted
  std::shared_ptr<ThumbnailLoader> thumbnails_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> cancelButton_;
  std::shared_ptr<CollectionView> gridView_;
  std::shared_ptr<Label> folderMessageLabel_;
  std::shared_ptr<View> noticeBox_;
  std::shared_ptr<Label> noticeLabel_;
  std::shared_ptr<Timer> noticeTimer_;  // hides the notice when its time is up
};

}  // namespace kit
