#pragma once
// "问题反馈": a free text about the product, sent to the server. "提交" in the bar and the
// button below the text send it alike; one sending at a time. After a send the profile tab's
// stack goes back to its root.
#include "app/PlaceholderTextView.h"
#include "kit/ui/Button.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>

namespace lz {

class QestionBackViewController : public BaseViewController {
 public:
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Sends the text: an empty one is refused, any other (spaces alone too) goes as typed.
  void btnClick();

  const std::shared_ptr<PlaceholderTextView>& textView();
  const std::shared_ptr<kit::Button>& nextButton();

 private:
  void setupConstrains();
  void setupConfigureView();

  InFlightGuard sendGuard_;
  std::shared_ptr<PlaceholderTextView> textView_;
  std::shared_ptr<kit::Button> nextButton_;
};

}  // namespace lz
