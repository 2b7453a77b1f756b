#pragma once
// The look the app's form pages share: the grey page behind white input panels, thin grey
// lines between rows, 14-point fields, the wide blue action buttons and the SMS-code button;
// and what a page does with its navigation stack each time it appears (the bar shown with the
// screen's title and the back item, and for pages left only by their own buttons, the
// swipe-back gesture held off).
#include "kit/ui/Button.h"
#include "kit/ui/Color.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextInputTraits.h"
#include "kit/ui/View.h"
#include "screen/BaseViewController.h"
#include "screen/Palette.h"

#include <cstddef>
#include <memory>
#include <string>

namespace lz {

class PageStyle {
 public:
  static constexpr kit::Color kLineColor = kit::Color::rgb(234, 234, 234);
  // The wide action buttons ("登录", "下一步", "完成", ...).
  static constexpr kit::Color kActionColor = kit::Color::rgb(40, 151, 237);
  // The SMS-code button: before any request, while counting down, once live again.
  static constexpr kit::Color kCodeButtonColor = palette::kBlue;
  static constexpr kit::Color kCodeButtonWaitingColor = kit::Color::rgb(195, 195, 195);
  static constexpr kit::Color kCodeButtonAgainColor = kit::Color::rgb(56, 200, 232);
  static constexpr double kFieldHeight = 44;
  static constexpr double kFontSize = 14;
  // A mainland mobile number is 11 characters.
  static constexpr std::size_t kPhoneLength = 11;

  static std::shared_ptr<kit::View> panel();
  static std::shared_ptr<kit::View> line();
  static std::shared_ptr<kit::ImageView> icon(const std::string& imageName);
  static std::shared_ptr<kit::TextField> field(const std::string& placeholder,
                                               kit::KeyboardType keyboard = kit::KeyboardType::Default,
                                               bool secure = false);
  // A white field across the page whose text starts `padding` points in (a blank left view,
  // always shown), in the system font of `fontSize`.
  static std::shared_ptr<kit::TextField> paddedField(const std::string& placeholder, double padding, double height,
                                                     double fontSize);
  // White title on the action blue, corner radius 5.
  static std::shared_ptr<kit::Button> actionButton(const std::string& title);
  // "发送验证码" in 14 points on its first blue, corner radius 15.
  static std::shared_ptr<kit::Button> codeButton();

  // The wide button 40 points below `above`, 20 points from each side of the page.
  static void placeActionButton(const std::shared_ptr<kit::Button>& button, const std::shared_ptr<kit::View>& page,
                                const std::shared_ptr<kit::View>& above, double height = 40);
  // The one-point line under `row`, from 15 points to the right edge of the panel.
  static void placeLine(const std::shared_ptr<kit::View>& line, const std::shared_ptr<kit::View>& panel,
                        const std::shared_ptr<kit::View>& row);

  // The bar shown with `title` and the back item ("back", backAction).
  static void showBar(BaseViewController& screen, const std::string& title, bool animated = false);
  // The screen becomes the delegate of its stack's swipe-back gesture, which is switched off.
  static void holdSwipeBackOff(BaseViewController& screen);
};

}  // namespace lz
