/*
 * Drives a modal picker that lists a folder's pictures in a grid, reads the one that is tapped and
 * hands it to a delegate. Loading the view builds the grid, bar and labels and then starts the
 * listing, whose result fills the title, the names and the cells. A tap passes through three
 * stages: the bytes are read, a worker decodes them, and the main loop delivers the image or shows
 * a refusal. Callbacks hold the picker weakly, and those of a tap also carry its pick number,
 * which dropPick() raises so that late results are ignored.
 */
#include "kit/ui/ImagePickerController.h"

#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Timer.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Font.h"
#include "kit/ui/PhotoGridCell.h"
#include "kit/ui/PhotoLibrary.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace kit {

namespace {

// Holds just the sources that were set explicitly. A type missing from the map falls back to
// availableByDefault(), so clearing the map restores the defaults.
std::map<ImagePickerSourceType, bool>& availability() {
  static std::map<ImagePickerSourceType, bool> sources;
  return sources;
}

bool availableByDefault(ImagePickerSourceType type) { return type != ImagePickerSourceType::Camera; }

// A weak reference, so remembering the shown picker does not keep it alive; once the picker is
// destroyed, current() answers null.
std::weak_ptr<ImagePickerController>& shownPicker() {
  static std::weak_ptr<ImagePickerController> picker;
  return picker;
}

constexpr const char* kPhotoCellIdentifier = "PhotoGridCell";
// The strip at the top of the bar left free for the status bar. Of the bar's 64 points it leaves
// 44 for the title and the cancel button.
constexpr double kPickerStatusBarHeight = 20;
constexpr double kCancelWidth = 64;
constexpr double kMessageInset = 24;
// The notice: a dark box above the bottom of the grid, as tall as its text, which keeps this
// much clear of the box's edges.
constexpr double kNoticeMargin = 12;
// Kept free below the box, and counted a second time in layoutNotice() as the gap between the
// tallest box and the bar.
constexpr double kNoticeBottom = 24;
constexpr double kNoticePadding = 12;
const Color kBarColor(0.97, 0.97, 0.97, 1);
const Color kHairline(0.8, 0.8, 0.8, 1);
const Color kNoticeShade(0, 0, 0, 0.75);

// The folder's own name, as its title ("/" for the root).
std::string folderName(const std::string& folder) {
  // A trailing slash makes filename() empty, so the loop steps up until there is a name:
  // "/a/photos/" becomes "/a/photos" and gives "photos". The root has no relative part, which ends
  // the loop, and the folder is returned as it was given.
  std::filesystem::path path(folder);
  while (path.has_relative_path() && path.filename().empty()) path = path.parent_path();
  const std::string name = path.filename().string();
  return name.empty() ? folder : name;
}

std::string describedSize() {
  return format("%d x %d", PictureFile::kMaxSide, PictureFile::kMaxSide);
}

// One decimal under ten, none above: "1.2 / 40 MB".
std::string megabytes(double bytes) {
  const double value = bytes / (1024.0 * 1024.0);
  return value < 10 ? format("%.1f", value) : format("%.0f", value);
}

// One slot for the whole program: it keeps the loader of the last size asked for, and a picker of
// another size replaces it.
std::shared_ptr<ThumbnailLoader>& keptLoader() {
  // Constructed first, so they outlive the loader kept here, which lets go of its work as it goes.
  PictureReads::shared();
  BackgroundQueue::shared();
  static std::shared_ptr<ThumbnailLoader> loader;
  return loader;
}

}  // namespace

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
  picker.dismissViewControllerAnimated(true);
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
  auto it = availability().find(type);
  return it != availability().end() ? it->second : availableByDefault(type);
}

std::vector<std::string> ImagePickerController::availableMediaTypesForSourceType(ImagePickerSourceType type) {
  if (!isSourceTypeAvailable(type)) return {};
  return {kMediaTypeImage};
}

void ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType type, bool available) {
  availability()[type] = available;
}

void ImagePickerController::resetAvailability() { availability().clear(); }

std::shared_ptr<ImagePickerController> ImagePickerController::current() { return shownPicker().lock(); }

void ImagePickerController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Set on appearance rather than on loading, so current() never answers a picker that was built
  // but has not been shown.
  shownPicker() = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  sayWhileListing();
}

// A folder not listed a moment after the picker shows (a drive that is slow or hangs) says that
// it is being read, until it is.
void ImagePickerController::sayWhileListing() {
  // The earlier timer goes first, so a picker that appears again has one notice pending and not
  // two.
  RunLoop::main().cancel(listingNotice_);
  if (listed_) return;
  std::weak_ptr<ImagePickerController> weakSelf = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  listingNotice_ = RunLoop::main().schedule(kProgressDelay, [weakSelf] {
    auto self = weakSelf.lock();
    if (self && !self->listed_) self->showFolderMessage(kListingWord);
  });
}

void ImagePickerController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  RunLoop::main().cancel(listingNotice_);
  // Letting go of the listing also clears the pointer that listFolder() tests; without that, a
  // picker shown again before its folder was listed would never start a new listing.
  listing_.reset();
  dropPick();
  hideNotice();
  if (thumbnails_) thumbnails_->dropRequests();
  // Another picker may have appeared before this one finished disappearing, so the slot is cleared
  // only while it still names this one.
  if (shownPicker().lock().get() == this) shownPicker().reset();
}

void ImagePickerController::pickImage(ImagePtr original, ImagePtr edited) {
  PickedMediaInfo info;
  info.originalImage = original;
  // With editing allowed, editedImage is filled even when no edited form was passed: the original
  // stands in for it. Without editing, a passed edited image is ignored. The original was copied
  // into the info above, so moving it here loses nothing.
  if (allowsEditing_) info.editedImage = edited ? std::move(edited) : std::move(original);
  // Keep this picker alive while its delegate dismisses it.
  auto self = shared_from_this();
  if (auto target = delegate()) target->imagePickerController(*this, info);
}

// Ends the current tap at whichever stage it is. Raising the number makes callbacks already on
// their way stale, dropAll() stops the decode, and the timer goes with them. It may be called when
// nothing is being picked, and the number rises then too.
void ImagePickerController::dropPick() {
  ++pickNumber_;
  pickWork_.dropAll();
  RunLoop::main().cancel(progressTimer_);
  progressTimer_ = 0;
  if (!picking_) return;
  // The cell's text is cleared while picking_ still exists, because its index is what finds the
  // cell.
  setPickCellProgress("");
  // A want of 0 means that the bytes were already delivered, so there is no read left to let go
  // of.
  if (picking_->want != 0) PictureReads::shared().letGo(picking_->want);
  picking_.reset();
}

std::optional<long> ImagePickerController::pickingIndex() const {
  if (!picking_) return std::nullopt;
  return picking_->index;
}

// The pick is dropped before the delegate hears of the cancel, so no picture can arrive after it.
// The local shared pointer keeps the picker alive through the call, in which the delegate may
// dismiss and release it.
void ImagePickerController::cancel() {
  dropPick();
  auto self = shared_from_this();
  if (auto target = delegate()) {
    target->imagePickerControllerDidCancel(*this);
  } else {
    dismissViewControllerAnimated(true);
  }
}

// --- The folder's grid ------------------------------------------------------------------

void ImagePickerController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(Color::whiteColor());
  // A folder the settings name is the title at once, whatever its drive does meanwhile.
  if (const std::string named = PhotoLibrary::configuredFolder(); !named.empty()) setTitle(folderName(named));
  // The order matters: the bar takes its text from the title set above, the message labels are
  // added last so that the notice lies over the grid, and the listing starts once the views that
  // folderListed() writes to exist.
  buildGrid();
  buildBar();
  buildMessages();
  listFolder();
}

void ImagePickerController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  listFolder();  // again, if the picker went away before its folder was listed
}

// A folder of thousands of files, or one on a slow or network disk, takes long to list: the
// grid stays empty meanwhile, and the window keeps moving.
void ImagePickerController::listFolder() {
  // A listing under way or finished is enough. This makes the call from viewWillAppear() harmless
  // on a first showing, when viewDidLoad() has just started one.
  if (listed_ || listing_) return;
  std::weak_ptr<ImagePickerController> weakSelf = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  listing_ = PhotoListing::list([weakSelf](const PhotoListing::Listed& listed) {
    if (auto self = weakSelf.lock()) self->folderListed(listed);
  });
}

void ImagePickerController::folderListed(const PhotoListing::Listed& listed) {
  listing_.reset();
  listed_ = true;
  RunLoop::main().cancel(listingNotice_);
  // Takes away the message that the folder is being read, if it was showing. The label is shown
  // again below when the folder could not be opened or holds no pictures.
  folderMessageLabel_->setHidden(true);
  folder_ = listed.folder;
  setTitle(folderName(folder_));
  titleLabel_->setText(title());
  // photos_ and names_ are replaced together and keep the same order and length. The grid code
  // checks an index against one and uses it in the other, so neither may change alone.
  photos_ = listed.photos;
  names_.clear();
  for (const auto& photo : photos_) names_.push_back(photo.name);
  if (!listed.opened) {
    showFolderMessage(format("无法打开图片文件夹\n%s", folder_.c_str()));
  } else if (names_.empty()) {
    showFolderMessage(format("这个文件夹中没有图片（PNG 或 JPEG）\n%s", folder_.c_str()));
  }
  // Comes after both lists are replaced, since the grid asks this picker for its count and cells
  // from them.
  gridView_->reloadData();
}

void ImagePickerController::buildBar() {
  const double width = view()->bounds().width();
  auto bar = std::make_shared<View>(Rect(0, 0, width, kBarHeight));
  bar->setBackgroundColor(kBarColor);
  auto line = std::make_shared<View>(Rect(0, kBarHeight - 0.5, width, 0.5));
  line->setBackgroundColor(kHairline);
  bar->addSubview(line);

  // The title leaves the button's width free on both sides, not just on the right, so that its
  // text is centred on the screen: a view 320 wide gives it 192 points starting at 64.
  titleLabel_ = std::make_shared<Label>(Rect(kCancelWidth, kPickerStatusBarHeight, width - 2 * kCancelWidth,
                                             kBarHeight - kPickerStatusBarHeight));
  titleLabel_->setFont(Font::boldSystemFontOfSize(17));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setLineBreakMode(LineBreakMode::TruncatingMiddle);
  titleLabel_->setText(title());
  bar->addSubview(titleLabel_);

  cancelButton_ = std::make_shared<Button>(Rect(width - kCancelWidth, kPickerStatusBarHeight, kCancelWidth,
                                                kBarHeight - kPickerStatusBarHeight));
  cancelButton_->setTitle("取消");
  cancelButton_->setTitleColor(Color::systemBlueColor());
  cancelButton_->titleLabel()->setFont(Font::systemFontOfSize(17));
  cancelButton_->addTarget(this, &ImagePickerController::cancel, ControlEvent::TouchUpInside);
  bar->addSubview(cancelButton_);
  view()->addSubview(bar);
}

void ImagePickerController::buildGrid() {
  const Rect b = view()->bounds();
  // Rounded down so that four cells and three gaps fit in a row. For a width of 320, (320 - 6) / 4
  // is 78.5 and becomes 78, which takes 318 points; 79 would need 322 and push the fourth cell to
  // the next line.
  const double side = std::floor((b.width() - (kColumns - 1) * kSpacing) / kColumns);
  auto layout = std::make_shared<CollectionViewFlowLayout>();
  layout->setItemSize(Size{side, side});
  layout->setMinimumInteritemSpacing(kSpacing);
  layout->setMinimumLineSpacing(kSpacing);
  gridView_ = std::make_shared<CollectionView>(Rect(0, kBarHeight, b.width(), b.height() - kBarHeight), layout);
  gridView_->setBackgroundColor(Color::whiteColor());
  gridView_->setAlwaysBounceVertical(true);
  gridView_->registerClass<PhotoGridCell>(kPhotoCellIdentifier);
  auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  gridView_->setDataSource(std::weak_ptr<CollectionViewDataSource>(self));
  gridView_->setDelegate(std::weak_ptr<CollectionViewDelegate>(self));
  view()->addSubview(gridView_);

  const double scale = Screen::mainScreen().scale();
  // The loader works in pixels, so the side is multiplied by the scale: 78 points at scale 2 ask
  // for thumbnails of 156.
  thumbnails_ = keptThumbnails(static_cast<int>(std::lround(side * scale)), scale);
  // The loader is kept in a static and can outlive this picker, so its callback must not own the
  // picker.
  std::weak_ptr<ImagePickerController> weakSelf = self;
  thumbnails_->setReady([weakSelf](const std::string& path) {
    if (auto picker = weakSelf.lock()) picker->thumbnailReady(path);
  });
}

void ImagePickerController::buildMessages() {
  const Rect b = view()->bounds();
  folderMessageLabel_ = std::make_shared<Label>(Rect(kMessageInset, kBarHeight + 40, b.width() - 2 * kMessageInset, 160));
  folderMessageLabel_->setNumberOfLines(0);
  folderMessageLabel_->setTextAlignment(TextAlignment::Center);
  folderMessageLabel_->setTextColor(Color::darkGrayColor());
  folderMessageLabel_->setFont(Font::systemFontOfSize(15));
  folderMessageLabel_->setHidden(true);
  view()->addSubview(folderMessageLabel_);

  // Made without a frame; layoutNotice() sets it each time a text is shown, because the height
  // depends on that text.
  noticeBox_ = std::make_shared<View>();
  noticeBox_->setBackgroundColor(kNoticeShade);
  noticeBox_->setCornerRadius(8);
  noticeBox_->setHidden(true);
  // The notice only tells: a tap where it shows is for the photo under it.
  noticeBox_->setUserInteractionEnabled(false);
  noticeLabel_ = std::make_shared<Label>();
  noticeLabel_->setNumberOfLines(0);
  noticeLabel_->setLineBreakMode(LineBreakMode::WordWrap);  // a long file name breaks where it must
  noticeLabel_->setTextAlignment(TextAlignment::Center);
  noticeLabel_->setTextColor(Color::whiteColor());
  noticeLabel_->setFont(Font::systemFontOfSize(14));
  noticeBox_->addSubview(noticeLabel_);
  view()->addSubview(noticeBox_);
}

// The box takes the text's height (no more than the room under the bar) and keeps to the
// bottom of the grid.
void ImagePickerController::layoutNotice() {
  const Rect b = view()->bounds();
  // In a view of 320 by 480 the text is 320 - 48 = 272 wide and may be 480 - 64 - 48 - 24 = 344
  // high. A text 34 high gives a box of 58 whose top is at 480 - 24 - 58 = 398. The lower limits
  // of 0 keep a very small view from giving negative sizes.
  const double textWidth = std::max(0.0, b.width() - 2 * (kNoticeMargin + kNoticePadding));
  const double room = std::max(0.0, b.height() - kBarHeight - 2 * kNoticeBottom - 2 * kNoticePadding);
  const double textHeight = std::min(room, noticeLabel_->sizeThatFits(Size{textWidth, TextMeasure::kUnbounded}).height);
  const double boxHeight = textHeight + 2 * kNoticePadding;
  noticeBox_->setFrame(Rect(kNoticeMargin, b.height() - kNoticeBottom - boxHeight, b.width() - 2 * kNoticeMargin, boxHeight));
  noticeLabel_->setFrame(Rect(kNoticePadding, kNoticePadding, textWidth, textHeight));
}

void ImagePickerController::showFolderMessage(const std::string& text) {
  folderMessageLabel_->setText(text);
  folderMessageLabel_->setHidden(false);
}

void ImagePickerController::showNotice(const std::string& text) {
  // The text is set before the layout, which measures the label to find the box's height.
  noticeLabel_->setText(text);
  layoutNotice();
  noticeBox_->setHidden(false);
  // Without this, the timer of an earlier notice would hide the new one before its time was up.
  if (noticeTimer_) noticeTimer_->invalidate();
  std::weak_ptr<ImagePickerController> weakSelf = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  noticeTimer_ = Timer::scheduled(kNoticeDuration, false, [weakSelf](Timer&) {
    if (auto self = weakSelf.lock()) self->hideNotice();
  });
}

void ImagePickerController::hideNotice() {
  // Both members are tested because this also runs when no notice was ever shown, or before the
  // view has built the box.
  if (noticeTimer_) noticeTimer_->invalidate();
  noticeTimer_.reset();
  if (noticeBox_) noticeBox_->setHidden(true);
}

// Reads what the labels show rather than a separate record. When the folder's message and a notice
// are both visible, they are joined by a line break, the folder's first.
std::string ImagePickerController::message() const {
  std::string text;
  if (folderMessageLabel_ && !folderMessageLabel_->isHidden()) text = folderMessageLabel_->text();
  if (noticeBox_ && !noticeBox_->isHidden()) text += (text.empty() ? "" : "\n") + noticeLabel_->text();
  return text;
}

// None and Stopped have no text, as neither is a failure to tell the user about. The switch has no
// default, so a compiler can warn when a new problem is left out; the return after it serves
// values outside the enumeration.
std::string ImagePickerController::refusal(PictureFile::Problem problem, const std::string& name) {
  switch (problem) {
    case PictureFile::Problem::None: return "";
    case PictureFile::Problem::TooManyBytes:
      return format("“%s”太大，无法打开：图片不能超过 %d MB", name.c_str(), PictureFile::kMaxMegabytes);
    case PictureFile::Problem::TooManyPixels:
      return format("“%s”太大，无法打开：图片不能超过 %s 像素", name.c_str(), describedSize().c_str());
    case PictureFile::Problem::TooCostly: return format("“%s”太复杂，无法打开：读取它要花的时间太长", name.c_str());
    case PictureFile::Problem::TooSlow: return format("“%s”读取太慢，无法打开", name.c_str());
    case PictureFile::Problem::CannotOpen: return format("无法打开“%s”：文件无法读取", name.c_str());
    case PictureFile::Problem::Unreadable: return format("读取“%s”时出错，无法打开", name.c_str());
    case PictureFile::Problem::NotAPicture:
    case PictureFile::Problem::Broken: return format("无法读取“%s”：它不是完好的 PNG 或 JPEG 图片", name.c_str());
    case PictureFile::Problem::Unsupported: return format("无法读取“%s”：不支持这种格式的图片", name.c_str());
    case PictureFile::Problem::Stopped: return "";
  }
  return "";
}

std::string ImagePickerController::readingProgress(std::uint64_t bytes, std::int64_t expected, bool opening,
                                                   bool waiting) {
  // The tests run from the latest stage back: opening wins over waiting, and waiting over an
  // unknown size, which is a negative expected count.
  if (opening) return "正在打开";
  if (waiting) return kWaitingWord;
  if (expected < 0) return "正在读取";
  const auto whole = static_cast<std::uint64_t>(expected);
  // The full size chooses the unit for both numbers, so they can be compared: 512 KB of 2 MB reads
  // "0.5 / 2.0 MB".
  if (whole >= 1024 * 1024) return megabytes(static_cast<double>(bytes)) + " / " + megabytes(static_cast<double>(whole)) + " MB";
  // Rounds up, so the first bytes to arrive already count as 1 KB. For example, 1536 of 2048 bytes
  // reads "2 / 2 KB".
  const auto kilobytes = [](std::uint64_t count) { return (count + 1023) / 1024; };
  return format("%llu / %llu KB", static_cast<unsigned long long>(kilobytes(bytes)),
                static_cast<unsigned long long>(kilobytes(whole)));
}

std::shared_ptr<ThumbnailLoader> ImagePickerController::keptThumbnails(int side, double scale) {
  auto& loader = keptLoader();
  // A loader is bound to one pixel side and scale. When either differs a new one takes the slot,
  // while a picker still using the old one holds it through its own shared pointer.
  if (!loader || loader->side() != side || loader->scale() != scale) loader = ThumbnailLoader::create(side, scale);
  return loader;
}

void ImagePickerController::forgetKeptThumbnails() { keptLoader().reset(); }

// The last line is filled up with blank cells: the flow layout spreads a short line over the
// whole width, and the grid keeps its columns.
long ImagePickerController::collectionViewNumberOfItemsInSection(CollectionView&, long) {
  const long count = static_cast<long>(names_.size());
  // Rounds up to whole rows of four: 10 pictures give 13 / 4 * 4 = 12 items, 8 stay 8, and an
  // empty folder gives 0. Item counts can therefore exceed names_, and code that takes an index
  // from the grid must check it.
  return (count + kColumns - 1) / kColumns * kColumns;
}

bool ImagePickerController::collectionViewShouldSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath) {
  // The blank cells that fill the last row cannot be selected. The sign is tested before the cast,
  // which would turn a negative item into a huge index.
  return indexPath.item() >= 0 && static_cast<std::size_t>(indexPath.item()) < names_.size();
}

std::shared_ptr<CollectionViewCell> ImagePickerController::collectionViewCellForItemAtIndexPath(
    CollectionView& collectionView, const IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCell<PhotoGridCell>(kPhotoCellIdentifier, indexPath);
  const auto index = static_cast<std::size_t>(indexPath.item());
  if (!cell) return cell;
  if (index >= names_.size()) {
    cell->showBlank();
    return cell;
  }
  cell->show(names_[index], thumbnails_->cached(photos_[index]), thumbnails_->waiting(photos_[index]));
  // A cell scrolled away and made again has lost its text, so the progress stored with the pick is
  // put back.
  if (picking_ && picking_->index == indexPath.item()) cell->showProgress(picking_->progress);
  askForShownThumbnails();
  return cell;
}

// The cells of one layout are made first; then the loader hears of all those in view at once,
// so those scrolled away go down before the new ones are asked for.
void ImagePickerController::askForShownThumbnails() {
  // Each cell made in a layout calls this, but only the first posts a task; the flag holds the
  // others back until that task runs.
  if (shownAsked_) return;
  shownAsked_ = true;
  std::weak_ptr<ImagePickerController> weakSelf = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  RunLoop::main().post([weakSelf] {
    auto self = weakSelf.lock();
    if (!self) return;
    // Cleared before the early return below, or a picker that was off screen at that moment would
    // never ask again.
    self->shownAsked_ = false;
    if (!self->isViewLoaded() || !self->view()->window()) return;
    auto shown = self->gridView_->indexPathsForVisibleItems();
    // Index paths are sorted so that the thumbnails are asked for in reading order, from the top
    // row down.
    std::sort(shown.begin(), shown.end());
    std::vector<PhotoFile> inView;
    for (const auto& indexPath : shown) {
      const auto index = static_cast<std::size_t>(indexPath.item());
      if (index < self->photos_.size() && !self->thumbnails_->cached(self->photos_[index])) {
        inView.push_back(self->photos_[index]);
      }
    }
    // Called even when the list is empty, so that the loader learns that nothing in view is still
    // missing.
    self->thumbnails_->show(inView);
  });
}

// Looks for the path among the visible cells only; a cell out of view finds the thumbnail in the
// loader's cache when it is next made. The index check passes over the blank cells, which have no
// photo.
void ImagePickerController::thumbnailReady(const std::string& path) {
  for (const auto& cell : gridView_->visibleCells()) {
    auto photo = std::dynamic_pointer_cast<PhotoGridCell>(cell);
    const auto indexPath = gridView_->indexPathForCell(*cell);
    if (!photo || !indexPath) continue;
    const auto index = static_cast<std::size_t>(indexPath->item());
    if (index < photos_.size() && photos_[index].path == path) {
      photo->show(photo->name(), thumbnails_->cached(photos_[index]), thumbnails_->waiting(photos_[index]));
    }
  }
}

void ImagePickerController::collectionViewDidSelectItemAtIndexPath(CollectionView& collectionView,
                                                                   const IndexPath& indexPath) {
  // Selection serves here as a tap, so it is undone at once and no cell stays marked.
  collectionView.deselectItemAtIndexPath(indexPath, false);
  pickPictureAt(indexPath.item());
}

// The file is read on a thread made for waiting and decoded on a worker, so that a large,
// slow or hostile one never holds the window; what was read is handed over (or refused) on the
// main loop, unless the picker has been cancelled or closed meanwhile or another picture was
// tapped since. A tap on the picture being read cancels it.
void ImagePickerController::pickPictureAt(long index) {
  if (index < 0 || static_cast<std::size_t>(index) >= photos_.size()) return;
  // Worked out before dropPick(), which clears picking_. A second tap on the same picture then
  // ends there, with the read dropped and no new one started.
  const bool again = picking_ && picking_->index == index;
  dropPick();
  if (again) return;
  const PhotoFile& file = photos_[static_cast<std::size_t>(index)];
  // Read after dropPick() has raised it, so the number belongs to this tap alone and earlier
  // callbacks no longer match.
  const std::uint64_t pick = pickNumber_;
  std::weak_ptr<ImagePickerController> weakSelf = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  picking_ = Picking{index, 0, false, ""};
  picking_->want = PictureReads::shared().want(
      file, DriveCalls::Urgency::Asked, 0, [weakSelf, pick, name = file.name](const PictureReads::Outcome& outcome) {
        if (auto self = weakSelf.lock()) self->pictureBytes(pick, name, outcome);
      });
  // A read that waits for its drive says so at once, with the tap that cancels it; one under way
  // shows how far it came once it takes a while.
  const auto progress = PictureReads::shared().progress(picking_->want);
  // With no progress to look at, the read is treated like one under way and the timer below is
  // used.
  if (progress && !progress->begun.load(std::memory_order_relaxed)) {
    showPickProgress(pick);
    return;
  }
  progressTimer_ = RunLoop::main().schedule(kProgressDelay, [weakSelf, pick] {
    if (auto self = weakSelf.lock()) self->showPickProgress(pick);
  });
}

void ImagePickerController::pictureBytes(std::uint64_t pick, const std::string& name,
                                         const PictureReads::Outcome& outcome) {
  // The pick was dropped or replaced while the bytes were on their way.
  if (pick != pickNumber_ || !picking_) return;
  // Marks the read as finished, so dropPick() will not let go of it and showPickProgress() stops
  // asking for its progress.
  picking_->want = 0;
  if (!outcome.bytes) {
    // A failed read takes the same last step as a failed decode, so both are cleaned up and
    // refused in one place.
    pictureRead(pick, name, PictureFile::Result{nullptr, outcome.problem});
    return;
  }
  picking_->opening = true;
  std::weak_ptr<ImagePickerController> weakSelf = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  BackgroundQueue::shared().run(
      [weakSelf, pick, name, bytes = outcome.bytes](const std::stop_token& stop) -> RunLoop::Task {
        // The decode sits in the capture list, so it runs on the worker when the inner lambda is
        // made; the lambda's body runs later on the main loop and just passes the result on.
        // Moving the decode into the body would hold up the window.
        return [weakSelf, pick, name, picture = PictureFile::decode(*bytes, stop)] {
          if (auto self = weakSelf.lock()) self->pictureRead(pick, name, picture);
        };
      },
      pickWork_.token());
}

// Writes the progress on the cell and schedules itself again, so the text stays current until the
// pick ends. A stale number breaks the chain.
void ImagePickerController::showPickProgress(std::uint64_t pick) {
  progressTimer_ = 0;
  if (pick != pickNumber_ || !picking_) return;
  std::uint64_t bytes = 0;
  std::int64_t expected = -1;
  bool waiting = false;
  if (picking_->want != 0) {
    if (const auto progress = PictureReads::shared().progress(picking_->want)) {
      // The counters are written while this reads them. Relaxed loads are enough, since the values
      // are only displayed and no other data is reached through them.
      bytes = progress->bytes.load(std::memory_order_relaxed);
      expected = progress->expected.load(std::memory_order_relaxed);
      // A read that has begun but brought no bytes yet also counts as waiting.
      waiting = bytes == 0;
    }
  }
  // Stored with the pick as well as shown, because the cell may be out of view now and is given
  // this text when it is made again.
  picking_->progress = readingProgress(bytes, expected, picking_->opening, waiting);
  setPickCellProgress(picking_->progress);
  std::weak_ptr<ImagePickerController> weakSelf = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  progressTimer_ = RunLoop::main().schedule(kProgressEvery, [weakSelf, pick] {
    if (auto self = weakSelf.lock()) self->showPickProgress(pick);
  });
}

// An empty text clears the cell's progress. A cell that is not there gives null and is skipped.
void ImagePickerController::setPickCellProgress(const std::string& text) {
  if (!picking_ || !gridView_) return;
  auto cell = std::dynamic_pointer_cast<PhotoGridCell>(gridView_->cellForItemAtIndexPath(IndexPath::forItem(picking_->index, 0)));
  if (cell) cell->showProgress(text);
}

void ImagePickerController::pictureRead(std::uint64_t pick, const std::string& name, PictureFile::Result picture) {
  if (pick != pickNumber_) return;
  // Clears the progress text and timer and raises the number before anything is shown or handed
  // over, so the pick is already closed when the delegate runs and may start or dismiss something
  // itself.
  dropPick();
  if (!picture.image) {
    showNotice(refusal(picture.problem, name));
    return;
  }
  // A refusal from an earlier tap no longer applies once a picture has opened.
  hideNotice();
  pickImage(std::move(picture.image));
}

bool ImagePickerController::escapePressed() {
  // Goes the same way as the cancel button: a read under way is dropped, and the delegate decides
  // about dismissal if there is one.
  cancel();
  return true;
}

}  // namespace kit
