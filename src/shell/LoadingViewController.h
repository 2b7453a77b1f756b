#pragma once
// The welcome screen of a user who is logged out or whose first order is unpaid: a full-screen
// picture with the ways on to login, registration and password recovery. It is the root of a
// plain navigation stack and hides that stack's bar while it shows.
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "screen/BaseViewController.h"

#include <memory>

namespace lz {

class LoadingViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  std::shared_ptr<kit::ImageView> backgroundView();
  std::shared_ptr<kit::Button> loginBtn();
  std::shared_ptr<kit::Button> newButton();
  std::shared_ptr<kit::Button> forgotButton();

  void loginBtnDidClick();
  void newRegisterAction();
  void forgotAction();

 private:
  void layoutViews();
  std::shared_ptr<kit::Button> makeButton(const char* title, void (LoadingViewController::*action)());

  std::shared_ptr<kit::ImageView> backgroundView_;
  std::shared_ptr<kit::Button> loginBtn_;
  std::shared_ptr<kit::Button> newButton_;
  std::shared_ptr<kit::Button> forgotButton_;
};

}  // namespace lz
