/*
 * Runs the invitation-code screen: one grid whose section header holds the level and brand choices
 * and whose cards show the codes. Two requests start when the view loads, one filling the levels
 * the action sheet offers, the other filling the cards. A choice passes from a header field
 * through a sheet into selectedLevel_ or selectedType_, and getCodeAction checks both before
 * postInviteCode sends them. A new code is not inserted locally: the whole list is fetched again
 * and the grid reloads from inviteCodeList_.
 */
#include "account/InvitationCodeVC.h"

#include "account/CodeCollectionCell.h"
#include "api/AccountRequests.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/PhotoAlbum.h"
#include "kit/ui/Screen.h"
#include "screen/Lazy.h"
#include "screen/NoticeAlert.h"
#include "screen/Palette.h"
#include "screen/Road.h"

namespace lz {

namespace {

// Registration and dequeuing must name a view by the same identifier, so both go through these
// constants.
constexpr const char* kCellIdentifier = "CodeCollectionCell";
constexpr const char* kHeaderIdentifier = "CodeHerderView";
constexpr const char* kBrandAll = "all";

}  // namespace

void InvitationCodeVC::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The grid has to be in the view before it is constrained to the view's edges, so this order
  // matters.
  addSubviews();
  configureConstraints();
  loadData();
}

void InvitationCodeVC::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupBackButton();
  setIsExtendLayout(false);
  navigationItem()->setTitle("邀请码");
}

void InvitationCodeVC::addSubviews() { view()->addSubview(codeCollectionView()); }

void InvitationCodeVC::configureConstraints() {
  auto root = view();
  codeCollectionView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
}

// Builds the grid on the first call and returns the same one afterwards. The first call comes from
// addSubviews as the screen loads.
std::shared_ptr<kit::CollectionView> InvitationCodeVC::codeCollectionView() {
  return lazy(codeCollectionView_, [&] {
    const double screenWidth = kit::Screen::mainScreen().bounds().width();
    // One device pixel in points: 0.5 at scale 2, a third at scale 3.
    const double hairline = 1.0 / kit::Screen::mainScreen().scale();
    auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
    layout->setScrollDirection(kit::CollectionViewScrollDirection::Vertical);
    layout->setSectionInset(kit::EdgeInsets{10, 10, 10, 10});
    layout->setMinimumLineSpacing(10);
    layout->setMinimumInteritemSpacing(10);
    // Two cards fit a row: on a 375-point screen each is 167.5 wide, and two of them with 20 of
    // insets and 10 of spacing take 365. Only 10 points are spare at any screen width, so widening
    // insets or spacing by more than that in total drops the second card to the next row.
    layout->setItemSize(kit::Size{screenWidth / 2 - 20, 255});
    layout->setHeaderReferenceSize(kit::Size{screenWidth, CodeHerderView::kHeight + 3 * hairline});
    auto made = std::make_shared<kit::CollectionView>(kit::Rect(), layout);
    made->setBackgroundColor(kit::Color::clearColor());
    made->registerClass<CodeCollectionCell>(kCellIdentifier);
    made->registerSupplementaryClass<CodeHerderView>(kit::kCollectionElementKindSectionHeader,
                                                                    kHeaderIdentifier);
    // The screen owns the grid, so the grid gets only weak references back to it.
    made->setDataSource(kit::weakFrom(this));
    made->setDelegate(kit::weakFrom(this));
    return made;
  });
}

// --- Loads ------------------------------------------------------------------------------

void InvitationCodeVC::loadData() {
  // Neither load uses the other's reply, so they may finish in either order.
  loadLevelData();
  loadInviteCodeData();
}

// A refused level list leaves no levels to choose, without a message.
void InvitationCodeVC::loadLevelData() {
  // The list is read only when the level sheet opens, so its arrival needs no redraw.
  road(*this, std::make_shared<GetLevelListAPI>())
      .progress("加载中...")
      .onReply([](InvitationCodeVC& self, GetLevelListAPI& api) { self.levelList_ = api.levelList(); })
      .start();
}

// A refused code list leaves the cards as they were, without a message.
void InvitationCodeVC::loadInviteCodeData() {
  road(*this, std::make_shared<GetInviteCodeListAPI>())
      .progress("加载中...")
      .onReply([](InvitationCodeVC& self, GetInviteCodeListAPI& api) {
        if (!api.done()) return;
        // An accepted reply without a list counts as an empty list and clears the cards.
        self.inviteCodeList_ = api.inviteCodeList().value_or(std::vector<InviteCodeModel>{});
        // Reload only after the list is replaced, because the grid takes its count and its cards
        // from inviteCodeList_.
        self.codeCollectionView()->reloadData();
      })
      .start();
}

// One new code per tap: "获取" does nothing while a code is being made.
void InvitationCodeVC::postInviteCode() {
  // getCodeAction has already turned away a missing brand; value_or covers a direct call to this
  // public method.
  road(*this, std::make_shared<GetInviteCodeAPI>(selectedLevel_, selectedType_.value_or("")))
      .progress("加载中...")
      .guardedBy(codeGuard_)
      .onDone([](InvitationCodeVC& self, GetInviteCodeAPI&) { self.loadInviteCodeData(); })
      .start();
}

// --- Grid -------------------------------------------------------------------------------

long InvitationCodeVC::collectionViewNumberOfItemsInSection(kit::CollectionView&, long) {
  return static_cast<long>(inviteCodeList_.size());
}

std::shared_ptr<kit::CollectionViewCell> InvitationCodeVC::collectionViewCellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCell<CodeCollectionCell>(kCellIdentifier, indexPath);
  // A row outside the list, or a cell that could not be dequeued, is returned unfilled instead of
  // indexing past the end.
  if (!cell || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= inviteCodeList_.size()) {
    return cell;
  }
  const InviteCodeModel& record = inviteCodeList_[static_cast<std::size_t>(indexPath.row)];
  // The card shows and saves the one picture; it lives while the card shows it.
  const kit::ImagePtr image = record.qrCodeImage();
  cell->codeImageView()->setImage(image);
  cell->nameLabel()->setText(record.levelName);
  // Each button acts for the record shown now; reuse drops the actions (prepareForReuse).
  std::weak_ptr<InvitationCodeVC> weak = kit::weakFrom(this);
  // The code is copied because the record belongs to inviteCodeList_, which a later reply replaces
  // while this action may still be attached.
  const std::string code = record.inviteCode;
  cell->saveImageButton()->removeAllTargets();
  // The action holds the screen weakly: a strong pointer would close a ring from screen to grid,
  // card, button, action and back to the screen.
  cell->saveImageButton()->addAction(
      [weak, image] {
        if (auto self = weak.lock()) self->saveImageToPhotos(image);
      },
      kit::ControlEvent::TouchUpInside);
  cell->kcopyButton()->removeAllTargets();
  cell->kcopyButton()->addAction(
      [weak, code] {
        if (auto self = weak.lock()) self->copyInviteCode(code);
      },
      kit::ControlEvent::TouchUpInside);
  return cell;
}

std::shared_ptr<kit::CollectionReusableView> InvitationCodeVC::collectionViewViewForSupplementaryElementOfKindAtIndexPath(
    kit::CollectionView& collectionView, const std::string& kind, const kit::IndexPath& indexPath) {
  if (kind != kit::kCollectionElementKindSectionHeader) return nullptr;
  auto header = std::dynamic_pointer_cast<CodeHerderView>(
      collectionView.dequeueReusableSupplementaryViewOfKind(kind, kHeaderIdentifier, indexPath));
  // Set on each dequeue, since the grid may hand out a different header view; without it the
  // header's taps would not reach this screen.
  if (header) header->setDelegate(kit::weakFrom(this));
  return header;
}

void InvitationCodeVC::collectionViewDidSelectItemAtIndexPath(kit::CollectionView&, const kit::IndexPath&) {}

// --- Card actions -----------------------------------------------------------------------

// A card without a QR image (its code could not be encoded) has nothing to save: the album
// reports that as a failure.
void InvitationCodeVC::saveImageToPhotos(const kit::ImagePtr& image) {
  // The callback holds the screen strongly, so it stays alive until the album has answered, even
  // if the user leaves meanwhile.
  auto self = kit::weakFrom(this).lock();
  kit::PhotoAlbum::writeImageToSavedPhotosAlbum(image, [self](kit::ImagePtr saved, std::optional<std::string> error) {
    self->imageDidFinishSavingWithErrorContextInfo(saved, error);
  });
}

void InvitationCodeVC::imageDidFinishSavingWithErrorContextInfo(const kit::ImagePtr&,
                                                                const std::optional<std::string>& error) {
  // Any error counts as a failure; its text is not shown.
  showNotice(error ? "二维码保存失败！" : "二维码图片已经保存到相册！");
}

void InvitationCodeVC::copyInviteCode(const std::string& inviteCode) {
  kit::Pasteboard::generalPasteboard().setString(inviteCode);
  showNotice("成功复制！");
}

void InvitationCodeVC::showNotice(const std::string& message) {
  NoticeAlert::show(message, "温馨提示");
}

// --- Header -----------------------------------------------------------------------------

std::shared_ptr<kit::TextField> InvitationCodeVC::fieldOf(kit::TextField& field) {
  // Turns the reference the header passes into a shared pointer, so the field must already be
  // owned by one.
  return std::dynamic_pointer_cast<kit::TextField>(field.shared_from_this());
}

// Remembers which field to fill and offers one button per level. Before a level list has arrived
// the sheet opens with its cancel button alone.
void InvitationCodeVC::selectedLevel(kit::TextField& levelTextField) {
  levelField_ = fieldOf(levelTextField);
  levelSheet_ = std::make_shared<kit::ActionSheet>("选择等级", kit::weakFrom(this), "取消");
  if (levelList_) {
    for (const auto& level : *levelList_) levelSheet_->addButtonWithTitle(level.levelName);
  }
  levelSheet_->showInView(view());
}

void InvitationCodeVC::selectedBrand(kit::TextField& brandTextField) {
  brandField_ = fieldOf(brandTextField);
  brandSheet_ = std::make_shared<kit::ActionSheet>("选择品牌", kit::weakFrom(this), "取消");
  brandSheet_->addButtonWithTitle("全部");
  brandSheet_->showInView(view());
}

// Serves both sheets, told apart by address. Added buttons count from 1, so index 2 on the level
// sheet means (*levelList_)[1]; an index below 1 changes nothing, and with three levels an index
// of 4 is ignored.
void InvitationCodeVC::actionSheetClickedButtonAtIndex(kit::ActionSheet& actionSheet, long buttonIndex) {
  if (buttonIndex < 1) return;
  if (&actionSheet == levelSheet_.get()) {
    if (!levelList_ || static_cast<std::size_t>(buttonIndex) > levelList_->size()) return;
    const LevelModel& level = (*levelList_)[static_cast<std::size_t>(buttonIndex - 1)];
    if (auto field = levelField_.lock()) field->setText(level.levelName);
    // The choice is stored even if the header field is already gone; only its text is then
    // skipped.
    selectedLevel_ = level.level;
  } else if (&actionSheet == brandSheet_.get() && buttonIndex == 1) {
    if (auto field = brandField_.lock()) field->setText("全部");
    selectedType_ = kBrandAll;
  }
}

// The level is checked before the brand, so with both missing only the level notice appears.
void InvitationCodeVC::getCodeAction(kit::Button&) {
  if (selectedLevel_ == 0) return showNotice("请选择等级！");
  if (!selectedType_ || selectedType_->empty()) return showNotice("请选择代理品牌！");
  postInviteCode();
}

}  // namespace lz
