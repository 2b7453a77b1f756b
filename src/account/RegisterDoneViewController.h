#pragma once
// The last registration screen: registration is complete, the agent's mobile number, and the
// way back to the welcome screen to log in. It can be left only by its two buttons.
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "screen/BaseViewController.h"

#include <memory>

namespace lz {

class RegisterDoneViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  // Both make a new welcome screen, in a plain navigation stack, the window's root.
  void backAction() override;
  void homeAction();

  const std::shared_ptr<kit::ImageView>& stepView();
  const std::shared_ptr<kit::Label>& successLabel();
  const std::shared_ptr<kit::Label>& mobileLabel();
  const std::shared_ptr<kit::Button>& homeButton();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::ImageView> stepView_;
  std::shared_ptr<kit::Label> successLabel_;
  std::shared_ptr<kit::Label> mobileLabel_;
  std::shared_ptr<kit::Button> homeButton_;
};

}  // namespace lz
