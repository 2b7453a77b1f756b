#pragma once
// The login screen: a mobile number and a password, sent with the password's MD5 digest. A
// successful reply becomes the session, the push client gets the user's alias and tags, and
// the user goes on to the first-order goods screen (first order unpaid) or to a new tab bar
// that replaces the whole window content.
#include "kit/foundation/Json.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <set>
#include <string>

namespace lz {

class LoginApi;

class LoginViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  const std::shared_ptr<kit::View>& registerView();
  const std::shared_ptr<kit::ImageView>& icon1ImageView();
  const std::shared_ptr<kit::TextField>& phoneTextField();
  const std::shared_ptr<kit::View>& line1View();
  const std::shared_ptr<kit::ImageView>& icon2ImageView();
  const std::shared_ptr<kit::TextField>& passwrodTextField();
  const std::shared_ptr<kit::Button>& loginButton();
  const std::shared_ptr<kit::Button>& forgetButton();

  void loginAction();
  void forgetAction();

 private:
  void layoutPageSubviews();
  void loginSucceeded(const LoginApi& api);
  static void storeSession(const kit::Json& result);
  static void setPushTagsAndAlias(const std::set<std::string>& tags, const std::string& alias);
  void goOn(const kit::Json& result);

  std::shared_ptr<kit::View> registerView_;
  std::shared_ptr<kit::ImageView> icon1ImageView_;
  std::shared_ptr<kit::TextField> phoneTextField_;
  std::shared_ptr<kit::View> line1View_;
  std::shared_ptr<kit::ImageView> icon2ImageView_;
  std::shared_ptr<kit::TextField> passwrodTextField_;
  std::shared_ptr<kit::Button> loginButton_;
  std::shared_ptr<kit::Button> forgetButton_;
};

}  // namespace lz
