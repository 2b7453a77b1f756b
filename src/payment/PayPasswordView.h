#pragma once
// The balance-payment sheet: a dimmed area and, below it, a white panel with "余额支付", a
// close button, the amount due, the balance, the pay-password boxes, "忘记密码？" and
// "确认支付". A pure view: its owner fills the two amounts, attaches the buttons' actions,
// shows and hides it (showInView / hide) and reads the typed password. While it is up, it
// keeps touches from the controls beneath it. The typed digits stay until the owner goes.
//
//   auto sheet = PayPasswordView::create();
//   view()->addSubview(sheet);
//   sheet->confirmButton()->addTarget(this, &Screen::pay, kit::ControlEvent::TouchUpInside);
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "payment/CorePasswordView.h"

#include <memory>

namespace lz {

class PayPasswordView : public kit::View {
 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  static constexpr double kPanelHeight = 300;
  static constexpr double kSlideDuration = 0.3;
  // The bar and status area above the content: the sheet is this much shorter than the screen.
  static constexpr double kTopInset = 64;
  // How dark the area above the panel is while the sheet is up (black at this alpha).
  static constexpr double kDimmingAlpha = 0.2;

  // The sheet with every part added and laid out, with an empty frame (invisible) until shown.
  static std::shared_ptr<PayPasswordView> create();
  explicit PayPasswordView(Passkey);

  const std::shared_ptr<kit::View>& bgTopView();
  const std::shared_ptr<kit::View>& bgView();
  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::Button>& cancelButton();
  const std::shared_ptr<kit::View>& lineView();
  const std::shared_ptr<kit::Label>& payMoneyTitleLabel();
  const std::shared_ptr<kit::Label>& payMoneyLabel();
  const std::shared_ptr<kit::View>& line2View();
  const std::shared_ptr<kit::Label>& myMoneyLabel();
  const std::shared_ptr<kit::Label>& payPasswordTipsLabel();
  const std::shared_ptr<CorePasswordView>& codePasswordView();
  const std::shared_ptr<kit::Button>& forgotButton();
  const std::shared_ptr<kit::Button>& confirmButton();

  // Places the sheet just below the screen and slides it up over 0.3 s to cover the content;
  // meanwhile its dimming fades in where it rests.
  void showAnimated();
  // Slides the sheet down by its own height, off the screen, its dimming fading out in place.
  void hideAnimated();

  void layoutPageSubviews();

 private:
  std::shared_ptr<kit::View> bgTopView_;
  std::shared_ptr<kit::View> bgView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Button> cancelButton_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::Label> payMoneyTitleLabel_;
  std::shared_ptr<kit::Label> payMoneyLabel_;
  std::shared_ptr<kit::View> line2View_;
  std::shared_ptr<kit::Label> myMoneyLabel_;
  std::shared_ptr<kit::Label> payPasswordTipsLabel_;
  std::shared_ptr<CorePasswordView> codePasswordView_;
  std::shared_ptr<kit::Button> forgotButton_;
  std::shared_ptr<kit::Button> confirmButton_;
};

}  // namespace lz
