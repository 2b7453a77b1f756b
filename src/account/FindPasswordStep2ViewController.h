/*
 * Keeps what the second recovery step needs between calls: the number and code to send, and the
 * views. Each view getter fills its member on the first call and returns a reference to it, so
 * later calls give the same view.
 */
#pragma once
// Password recovery, step 2: the new password twice, sent with the number and the code of
// step 1. It can be left only by its buttons.
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace lz {


class FindPasswordStep2ViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  const std::string& phone() const { return phone_; }
  // Set this and the code before the form can be submitted; until then both are empty strings.
  void setPhone(std::string phone) { phone_ = std::move(phone); }
  const std::string& verifyCode() const { return verifyCode_; }
  void setVerifyCode(std::string verifyCode) { verifyCode_ = std::move(verifyCode); }

  void submitAction();
  void backAction() override;

  const std::shared_ptr<kit::View>& registerView();
  const std::shared_ptr<kit::ImageView>& icon1ImageView();
  const std::shared_ptr<kit::TextField>& passwrodTextField();
  const std::shared_ptr<kit::View>& line1View();
  const std::shared_ptr<kit::ImageView>& icon2ImageView();
  const std::shared_ptr<kit::TextField>& confirmPasswrodTextField();
  const std::shared_ptr<kit::Button>& submitButton();

 private:
  void layoutPageSubviews();
  // Gives the message of the first rule broken, or nullopt when the entries may be sent. It works
  // on its arguments alone and shows nothing itself.
  std::optional<std::string> firstFailedCheck(const std::string& password, const std::string& confirmation) const;

  std::string phone_;
  std::string verifyCode_;

  // Null until the getter of the same name has run, so go through the getters even inside the
  // class.
  std::shared_ptr<kit::View> registerView_;
  std::shared_ptr<kit::ImageView> icon1ImageView_;
  std::shared_ptr<kit::TextField> passwrodTextField_;
  std::shared_ptr<kit::View> line1View_;
  std::shared_ptr<kit::ImageView> icon2ImageView_;
  std::shared_ptr<kit::TextField> confirmPasswrodTextField_;
  std::shared_ptr<kit::Button> submitButton_;
};

}  // namespace lz
