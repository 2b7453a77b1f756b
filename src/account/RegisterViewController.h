/*
 * Declares a form controller that is also the delegate of the code scanner. Besides its views it
 * keeps three pieces of state for the SMS code: the seconds left, the countdown and the code
 * received. A successful SMS reply sets all three in motion, countdownAction then uses the
 * seconds, and the check before the next step compares against the code. The other entries are not
 * stored here; nextAction reads them from the fields each time.
 */
#pragma once
// The first registration step: mobile number, SMS code (requested here, compared on the
// phone), login password, six-digit pay password and invitation code (typed or scanned).
// After the checks the server names the level and the superior of the invitation code;
// level 5 goes on to the short VIP step, any other level to the personal-data step.
#include "account/RegistrationValues.h"
#include "app/ScanViewControllerDeleagte.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Timer.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "screen/BaseViewController.h"
#include "screen/VerifyCodeCountdown.h"

#include <memory>
#include <optional>
#include <string>

namespace lz {

// Forward declarations are enough, because the header only names these types in reference
// parameters; the source file includes their definitions.
class CheckInviteCodeApi;
class GetVerifyCodeApi;

// Must be owned by a shared_ptr, as the countdown and the scanner receive this object through
// shared_from_this.
class RegisterViewController : public BaseViewController, public ScanViewControllerDeleagte {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void setupConfigure();
  void backAction() override;
  void sendVerifyCode();
  // Public because each tick comes from outside this class, bringing the timer that fired.
  void countdownAction(kit::Timer& timer);
  void nextAction();
  void scanAction();
  void scanResult(const std::string& result, const std::optional<std::string>& tag) override;
  void layoutPageSubviews();

  long timeSecond() const { return timeSecond_; }
  // The code of the latest successful SMS reply, as the server sent it.
  const std::optional<kit::Json>& verifyCode() const { return verifyCode_; }

  const std::shared_ptr<kit::ImageView>& stepView();
  const std::shared_ptr<kit::View>& registerView();
  const std::shared_ptr<kit::ImageView>& icon1ImageView();
  const std::shared_ptr<kit::ImageView>& icon2ImageView();
  const std::shared_ptr<kit::ImageView>& icon3ImageView();
  const std::shared_ptr<kit::ImageView>& icon4ImageView();
  const std::shared_ptr<kit::ImageView>& icon5ImageView();
  const std::shared_ptr<kit::TextField>& phoneTextField();
  const std::shared_ptr<kit::TextField>& verifyTextField();
  const std::shared_ptr<kit::TextField>& passwordTextField();
  const std::shared_ptr<kit::TextField>& payPasswordTextField();
  const std::shared_ptr<kit::TextField>& inviteCodeTextField();
  const std::shared_ptr<kit::View>& line1View();
  const std::shared_ptr<kit::View>& line2View();
  const std::shared_ptr<kit::View>& line3View();
  const std::shared_ptr<kit::View>& line4View();
  const std::shared_ptr<kit::Button>& messageButton();
  const std::shared_ptr<kit::Button>& scanButton();
  const std::shared_ptr<kit::Button>& nextButton();

 private:
  // Takes the entries as a parameter so that the checks and the later hand-over use the same
  // snapshot.
  std::optional<std::string> firstFailedCheck(const RegistrationValues& entries) const;
  bool matchesKeptCode(const std::string& typed) const;
  void verifyCodeAnswered(const GetVerifyCodeApi& api);
  // entries is the copy kept with the request, not a fresh reading of the fields.
  void inviteCodeAnswered(const CheckInviteCodeApi& api, const RegistrationValues& entries);

  // 0 until the first SMS reply succeeds, then reset to VerifyCodeCountdown::kSeconds by each
  // further success.
  long timeSecond_ = 0;
  VerifyCodeCountdown codeCountdown_;
  // Optional, to tell "no code received yet" from a code. It stays set when a later request is
  // refused.
  std::optional<kit::Json> verifyCode_;

  std::shared_ptr<kit::ImageView> stepView_;
  std::shared_ptr<kit::View> registerView_;
  std::shared_ptr<kit::ImageView> icon1ImageView_;
  std::shared_ptr<kit::ImageView> icon2ImageView_;
  std::shared_ptr<kit::ImageView> icon3ImageView_;
  std::shared_ptr<kit::ImageView> icon4ImageView_;
  // Numbered last but shown in the fourth row, beside the pay password.
  std::shared_ptr<kit::ImageView> icon5ImageView_;
  std::shared_ptr<kit::TextField> phoneTextField_;
  std::shared_ptr<kit::TextField> verifyTextField_;
  std::shared_ptr<kit::TextField> passwordTextField_;
  std::shared_ptr<kit::TextField> payPasswordTextField_;
  std::shared_ptr<kit::TextField> inviteCodeTextField_;
  std::shared_ptr<kit::View> line1View_;
  std::shared_ptr<kit::View> line2View_;
  std::shared_ptr<kit::View> line3View_;
  std::shared_ptr<kit::View> line4View_;
  std::shared_ptr<kit::Button> messageButton_;
  std::shared_ptr<kit::Button> scanButton_;
  std::shared_ptr<kit::Button> nextButton_;
};

}  // namespace lz
