#pragma once
// A list of choices that rises from the bottom of the window. Button indices as the
// platform gives them: the destructive button (if any), then the other buttons, then the
// cancel button; buttons added later with addButtonWithTitle follow, so a sheet made with
// only a cancel button has cancel at 0 and its added choices from 1 on.
#include "kit/ui/AlertView.h"

namespace kit {

class ActionSheet;
class View;

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void actionSheetClickedButtonAtIndex(ActionSheet& actionSheet, long buttonIndex) {
    (void)actionSheet, (void)buttonIndex;
  }
  virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& actionSheet, long buttonIndex) {
    (void)actionSheet, (void)buttonIndex;
  }
};

class ActionSheet : public AlertView {
 public:
  ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate,
              std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle = {},
              std::vector<std::string> otherButtonTitles = {});

  std::shared_ptr<ActionSheetDelegate> delegate() const { return sheetDelegate_.lock(); }
  void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { sheetDelegate_ = std::move(delegate); }
  long destructiveButtonIndex() const { return destructiveIndex_; }

  // Shows the sheet on the window of `view` (the key window when it has none).
  void showInView(const std::shared_ptr<View>& view);

 protected:
  void notifyClicked(long buttonIndex) override;
  void notifyDismissed(long buttonIndex) override;

 private:
  std::weak_ptr<ActionSheetDelegate> sheetDelegate_;
  long destructiveIndex_ = -1;
};

}  // namespace kit
