/*
 * Declares the screen that adds personal data to the values already collected and submits both
 * together. The inherited RegistrationValues part is filled by the previous screen before this one
 * is pushed, while the private members hold what is entered here. Views are reached through
 * accessors that create them, which is why those are not const. gender_ and the two sex buttons
 * form one state, changed through selectMan and selectLady.
 */
#pragma once
// The personal-data step of registration: full name, sex, identity card, addresses and WeChat
// id and name. Sends the one registration request with the values of the first step.
#include "account/RegistrationValues.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace lz {

// setRegistrationValues must have run before nextAction, which reads phone, codes and passwords
// from that base without checking them again.
class RegisterStep2ViewController : public BaseViewController, public RegistrationValues {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Keeps the content from extending under the bars, so the layout's top offset of 5 counts from
  // below the navigation bar.
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  // "1" for 男, "2" for 女.
  const std::string& gender() const { return gender_; }

  void selectMan();
  void selectLady();
  void nextAction();
  void backAction() override;

  const std::shared_ptr<kit::ImageView>& stepView();
  const std::shared_ptr<kit::View>& registerView();
  const std::shared_ptr<kit::ImageView>& icon1ImageView();
  const std::shared_ptr<kit::ImageView>& icon2ImageView();
  const std::shared_ptr<kit::ImageView>& icon3ImageView();
  const std::shared_ptr<kit::ImageView>& icon9ImageView();
  const std::shared_ptr<kit::ImageView>& icon4ImageView();
  const std::shared_ptr<kit::ImageView>& icon7ImageView();
  const std::shared_ptr<kit::ImageView>& icon8ImageView();
  const std::shared_ptr<kit::TextField>& realNameTextField();
  const std::shared_ptr<kit::Label>& sexLabel();
  const std::shared_ptr<kit::Button>& manButton();
  const std::shared_ptr<kit::Button>& ladyButton();
  const std::shared_ptr<kit::TextField>& idCardTextField();
  const std::shared_ptr<kit::TextField>& idCardAddressTextField();
  const std::shared_ptr<kit::TextField>& addressTextField();
  const std::shared_ptr<kit::TextField>& wechatTextField();
  const std::shared_ptr<kit::TextField>& wechatNameTextField();
  const std::shared_ptr<kit::Button>& nextButton();

 private:
  // One entry per row of the form, the sex row included; lines_ has one fewer because the last row
  // ends the panel.
  static constexpr std::size_t kRows = 7;

  void layoutPageSubviews();
  // Dereferences the field members directly, so it may run only after viewDidLoad.
  std::optional<std::string> firstMissingField() const;

  // Starts at the same choice that manButton shows when it is built; change one and the other must
  // follow.
  std::string gender_ = "1";
  std::shared_ptr<kit::ImageView> stepView_;
  std::shared_ptr<kit::View> registerView_;
  std::shared_ptr<kit::ImageView> icon1ImageView_;
  std::shared_ptr<kit::ImageView> icon2ImageView_;
  std::shared_ptr<kit::ImageView> icon3ImageView_;
  std::shared_ptr<kit::ImageView> icon9ImageView_;
  std::shared_ptr<kit::ImageView> icon4ImageView_;
  std::shared_ptr<kit::ImageView> icon7ImageView_;
  std::shared_ptr<kit::ImageView> icon8ImageView_;
  std::shared_ptr<kit::TextField> realNameTextField_;
  std::shared_ptr<kit::Label> sexLabel_;
  std::shared_ptr<kit::Button> manButton_;
  std::shared_ptr<kit::Button> ladyButton_;
  std::shared_ptr<kit::TextField> idCardTextField_;
  std::shared_ptr<kit::TextField> idCardAddressTextField_;
  std::shared_ptr<kit::TextField> addressTextField_;
  std::shared_ptr<kit::TextField> wechatTextField_;
  std::shared_ptr<kit::TextField> wechatNameTextField_;
  // The lines under the first six rows.
  std::array<std::shared_ptr<kit::View>, kRows - 1> lines_;
  std::shared_ptr<kit::Button> nextButton_;
  // A member rather than a local in nextAction, since its state has to outlast a single tap to
  // recognise a request still under way.
  InFlightGuard registerGuard_;
};

}  // namespace lz
