/*
 * Declares a screen whose subviews are reached through accessors that build them on demand, each
 * backed by a private pointer.
 */
#pragma once
// "账户安全": two rows, one to the login-password change and one to the pay-password screen.
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "screen/BaseViewController.h"

#include <memory>

namespace lz {

class AccountSecurityViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // With no extended edges the view starts below the navigation bar, so the layout can measure
  // from the view's own top.
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void setupConfigureView();
  void backAction() override;
  void openLoginPassword();
  void openPayPassword();

  std::shared_ptr<kit::View> loginPsdView();
  std::shared_ptr<kit::Label> loginTitleLabel();
  std::shared_ptr<kit::ImageView> loginMoreImageView();
  std::shared_ptr<kit::View> payPsdView();
  std::shared_ptr<kit::Label> payTitleLabel();
  std::shared_ptr<kit::ImageView> payMoreImageView();

 private:
  void layoutPageSubviews();

  // Null until the matching accessor is first called, so code should go through the accessors.
  std::shared_ptr<kit::View> loginPsdView_;
  std::shared_ptr<kit::Label> loginTitleLabel_;
  std::shared_ptr<kit::ImageView> loginMoreImageView_;
  std::shared_ptr<kit::View> payPsdView_;
  std::shared_ptr<kit::Label> payTitleLabel_;
  std::shared_ptr<kit::ImageView> payMoreImageView_;
};

}  // namespace lz
