/*
 * Builds a sheet's buttons on top of AlertView, records which are destructive and cancel, and
 * passes clicks and dismissals to a weakly held delegate, dropping them once it is gone.
 */
#include "kit/ui/ActionSheet.h"

#include "kit/ui/Window.h"

#include <utility>

namespace kit {

ActionSheet::ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : AlertView(Style::ActionSheet, std::move(title), std::nullopt), sheetDelegate_(std::move(delegate)) {
  // Each index is whatever adding the button answers, so the order of these lines sets the
  // numbering; without a destructive title the index stays -1.
  if (destructiveButtonTitle) destructiveIndex_ = addButtonWithTitle(*destructiveButtonTitle);
  for (auto& t : otherButtonTitles) addButtonWithTitle(std::move(t));
  if (cancelButtonTitle) setCancelButtonIndex(addButtonWithTitle(*cancelButtonTitle));
  rebuildButtons();
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
  auto window = view ? view->window() : nullptr;
  // A null view also ends up here; without a key window nothing is shown.
  if (!window) window = Application::sharedApplication().keyWindow();
  if (window) showOn(*window);
}

void ActionSheet::notifyClicked(long buttonIndex) {
  if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, buttonIndex);
}

void ActionSheet::notifyDismissed(long buttonIndex) {
  if (auto d = delegate()) d->actionSheetDidDismissWithButtonIndex(*this, buttonIndex);
}

}  // namespace kit
