/*
 * Declares the controller that serves its grid, the grid's header and both action sheets, so their
 * callbacks all meet in one object. The header reports to selectedLevel, selectedBrand and
 * getCodeAction; the sheets answer through actionSheetClickedButtonAtIndex, which writes the
 * choice that getCodeAction later checks. Replies fill levelList_ and inviteCodeList_, and the
 * grid callbacks read only the latter.
 */
#pragma once
// "邀请码": asks the server for new invitation codes of a chosen level and brand kind, and
// shows every code the agent owns as a card with its QR image, which can be saved to the
// photo album or copied as text.
#include "account/CodeHerderView.h"
#include "account/CodeHerderViewDelegate.h"
#include "account/records/InviteCodeModel.h"
#include "account/records/LevelModel.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/CollectionView.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz {

class InvitationCodeVC : public BaseViewController,
                         public kit::CollectionViewDataSource,
                         public kit::CollectionViewDelegate,
                         public kit::ActionSheetDelegate,
                         public CodeHerderViewDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void addSubviews();
  void configureConstraints();
  void loadData();
  void loadLevelData();
  void postInviteCode();
  void loadInviteCodeData();

  void saveImageToPhotos(const kit::ImagePtr& image);
  void imageDidFinishSavingWithErrorContextInfo(const kit::ImagePtr& image, const std::optional<std::string>& error);
  void copyInviteCode(const std::string& inviteCode);

  long collectionViewNumberOfItemsInSection(kit::CollectionView& collectionView, long section) override;
  std::shared_ptr<kit::CollectionViewCell> collectionViewCellForItemAtIndexPath(kit::CollectionView& collectionView,
                                                                               const kit::IndexPath& indexPath) override;
  std::shared_ptr<kit::CollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
      kit::CollectionView& collectionView, const std::string& kind, const kit::IndexPath& indexPath) override;
  void collectionViewDidSelectItemAtIndexPath(kit::CollectionView& collectionView,
                                              const kit::IndexPath& indexPath) override;

  // Despite its name this opens the level sheet; the chosen value is read with
  // selectedLevelValue().
  void selectedLevel(kit::TextField& levelTextField) override;
  void selectedBrand(kit::TextField& brandTextField) override;
  void getCodeAction(kit::Button& button) override;
  void actionSheetClickedButtonAtIndex(kit::ActionSheet& actionSheet, long buttonIndex) override;

  // Creates the grid on first use, so call this instead of reading codeCollectionView_, which is
  // null until then.
  std::shared_ptr<kit::CollectionView> codeCollectionView();
  const std::shared_ptr<kit::ActionSheet>& levelSheet() const { return levelSheet_; }
  const std::shared_ptr<kit::ActionSheet>& brandSheet() const { return brandSheet_; }
  const std::optional<std::vector<LevelModel>>& levelList() const { return levelList_; }
  long long selectedLevelValue() const { return selectedLevel_; }
  const std::optional<std::string>& selectedType() const { return selectedType_; }
  const std::vector<InviteCodeModel>& inviteCodeList() const { return inviteCodeList_; }

 private:
  static std::shared_ptr<kit::TextField> fieldOf(kit::TextField& field);
  static void showNotice(const std::string& message);

  std::shared_ptr<kit::CollectionView> codeCollectionView_;
  // Both sheets are kept after showing because a tap is matched to its sheet by comparing
  // addresses.
  std::shared_ptr<kit::ActionSheet> levelSheet_;
  std::shared_ptr<kit::ActionSheet> brandSheet_;
  // Weak, because the fields belong to the header; a choice made after a field is gone is still
  // stored.
  std::weak_ptr<kit::TextField> levelField_;
  std::weak_ptr<kit::TextField> brandField_;
  // Empty until a reply brings a list; the level sheet then has no levels to offer.
  std::optional<std::vector<LevelModel>> levelList_;
  // Holds the level's own number, not its place in the sheet; 0 means none chosen yet.
  long long selectedLevel_ = 0;
  // Unset until a brand is picked; getCodeAction treats an empty string the same way.
  std::optional<std::string> selectedType_;
  // The grid's only source: one card per element, in this order. Reload the grid after replacing
  // it.
  std::vector<InviteCodeModel> inviteCodeList_;
  InFlightGuard codeGuard_;
};

}  // namespace lz
