#pragma once
// The welcome screen of a user who is logged out or whose first order is unpaid: a full-screen
// picture with the ways on to login, registration and password recovery. It is the root of a
// plain navigation stack and hides that stack's bar while it shows. It is the app's first screen
// while the stored session is read, the picture alone then, and a line below the centre says how
// the start fares.
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <string>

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
  std::shared_ptr<kit::Label> statusLabel();

  // Hides the ways on (login, registration, password recovery) or shows them again.
  void setWaysOnHidden(bool hidden);
  // The line below the centre; "" hides it.
  void setStatus(const std::string& text);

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
  std::shared_ptr<kit::Label> statusLabel_;
};

}  // namespace lz
