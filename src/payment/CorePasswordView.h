#pragma once
// A secret of digits typed into a row of boxes (six unless set otherwise), one dot per typed
// digit, over a hidden field that takes the number pad's input. A touch on the boxes brings
// the number pad up. With a completion action set, the action gets the text each time the
// last box is filled, and the keyboard then goes; without one the keyboard stays.
//
//   auto boxes = CorePasswordView::create();
//   boxes->setPasswordCompeleteBlock([](const std::string&) {});
//   ... boxes->password() ...
#include "kit/foundation/NotificationSubscription.h"
#include "kit/ui/TextFieldDelegate.h"
#include "kit/ui/View.h"
#include "payment/CorePasswordBtn.h"
#include "payment/CorePasswordTF.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lz {

class CorePasswordView : public kit::View, public kit::TextFieldDelegate {
 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  static constexpr long long kDefaultPasswordLength = 6;

  // A view with six boxes, framed as one strip.
  static std::shared_ptr<CorePasswordView> create(kit::Rect frame = {});
  CorePasswordView(Passkey, kit::Rect frame);

  long long passwordLength() const { return passwordLength_; }
  // Adds boxes on the right or removes them from the right; the next layout spreads them.
  void setPasswordLength(long long passwordLength);
  // What has been typed: the hidden field's text.
  std::string password();
  void setPasswordCompeleteBlock(std::function<void(const std::string&)> block) {
    passwordCompeleteBlock_ = std::move(block);
  }

  const std::shared_ptr<CorePasswordTF>& tf();
  // The boxes in left-to-right order, as the last layout pass found them.
  const std::vector<std::shared_ptr<CorePasswordBtn>>& btns() const { return btns_; }

  void beginInput();
  void endInput();
  // Empties the field and every box; the completion action does not run.
  void clearPassword();
  // On each change of the field's text: the dots, then, with every box filled, the
  // completion action and the end of input.
  void textDidChange();

  bool textFieldShouldChangeCharactersInRangeReplacementString(kit::TextField& textField, kit::TextRange range,
                                                               const std::string& string) override;
  bool handleTap(kit::Point pointInSelf) override;
  void layoutSubviews() override;

 private:
  long long boxCount() const;
  void showDots();

  long long passwordLength_ = 0;
  std::function<void(const std::string&)> passwordCompeleteBlock_;
  std::shared_ptr<CorePasswordTF> tf_;
  std::vector<std::shared_ptr<CorePasswordBtn>> btns_;
  kit::NotificationSubscription textSubscription_;
};

}  // namespace lz
