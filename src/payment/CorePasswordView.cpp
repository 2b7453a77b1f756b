/*
 * The hidden field holds the typed text, and the boxes are only drawn from it. A keystroke first
 * passes the should-change check, which caps the length at passwordLength_; the field's change
 * notification then runs textDidChange(), which redraws the dots and, when the boxes are full,
 * calls the completion action. Boxes are subviews found by their type, and layoutSubviews()
 * rebuilds btns_ from them, so a new box shows dots only after a layout pass.
 */
#include "payment/CorePasswordView.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Text.h"
#include "kit/ui/Target.h"

namespace lz {

std::shared_ptr<CorePasswordView> CorePasswordView::create(kit::Rect frame) {
  return std::make_shared<CorePasswordView>(Passkey(), frame);
}

CorePasswordView::CorePasswordView(Passkey, kit::Rect frame) : kit::View(frame) {
  setPasswordLength(kDefaultPasswordLength);
  setBorderWidth(0.5);
  setBorderColor(kit::Color::rgb(0, 0, 0, 0.6));
  setCornerRadius(4);
}

long long CorePasswordView::boxCount() const {
  long long count = 0;
  for (const auto& subview : subviews()) {
    if (dynamic_cast<CorePasswordBtn*>(subview.get())) ++count;
  }
  return count;
}

void CorePasswordView::setPasswordLength(long long passwordLength) {
  const long long current = boxCount();
  if (passwordLength > current) {
    for (long long i = current; i < passwordLength; ++i) addSubview(std::make_shared<CorePasswordBtn>());
  } else if (passwordLength < current) {
    long long kept = 0;
    // Collected first and removed afterwards, so the subview list does not change while it is
    // being walked. Going from 6 to 4 keeps the first four boxes and removes the last two.
    std::vector<std::shared_ptr<kit::View>> removed;
    for (const auto& subview : subviews()) {
      if (!dynamic_cast<CorePasswordBtn*>(subview.get())) continue;
      if (kept < std::max(passwordLength, 0LL)) {
        ++kept;
      } else {
        removed.push_back(subview);
      }
    }
    for (const auto& box : removed) box->removeFromSuperview();
  }
  passwordLength_ = passwordLength;
  setNeedsLayout();
}

const std::shared_ptr<CorePasswordTF>& CorePasswordView::tf() {
  if (!tf_) {
    tf_ = std::make_shared<CorePasswordTF>();
    // Index 0 puts the field behind the boxes, which are drawn over it.
    insertSubview(tf_, 0);
    tf_->setDelegate(kit::weakFrom(this));
    const void* field = static_cast<const kit::TextField*>(tf_.get());
    // Limited to this field's pointer, so typing in another text field does not redraw these
    // boxes.
    textSubscription_ = kit::NotificationSubscription(
        kit::kTextFieldTextDidChangeNotification, [this](const kit::Notification&) { textDidChange(); }, field);
  }
  return tf_;
}

std::string CorePasswordView::password() { return tf()->text(); }

void CorePasswordView::beginInput() { tf()->becomeFirstResponder(); }

void CorePasswordView::endInput() { tf()->resignFirstResponder(); }

void CorePasswordView::clearPassword() {
  tf()->setText("");
  showDots();
}

bool CorePasswordView::handleTap(kit::Point) {
  beginInput();
  return true;
}

bool CorePasswordView::textFieldShouldChangeCharactersInRangeReplacementString(kit::TextField& textField,
                                                                              kit::TextRange range,
                                                                              const std::string& string) {
  // A deletion arrives as an empty string and must pass even when the boxes are full.
  if (string.empty()) return true;
  // No insertion may take the text past the number of boxes, however many characters it brings.
  const long long length = static_cast<long long>(kit::text::utf16Length(textField.text()));
  const long long afterwards =
      length - static_cast<long long>(range.length) + static_cast<long long>(kit::text::utf16Length(string));
  // With six boxes and 4 digits typed, inserting 3 would give 7 and is refused. A full field also
  // refuses replacing one digit by another, since 6 < 6 fails although the result would still be
  // 6.
  return length < passwordLength_ && afterwards <= passwordLength_;
}

void CorePasswordView::showDots() {
  const std::size_t length = kit::text::utf16Length(tf()->text());
  for (std::size_t i = 0; i < btns_.size(); ++i) btns_[i]->setTitle(i < length ? "·" : "");
}

void CorePasswordView::textDidChange() {
  showDots();
  const std::string text = tf()->text();
  const auto length = static_cast<long long>(kit::text::utf16Length(text));
  // The action gets the local copy, so it may call clearPassword() without changing its own
  // argument.
  if (passwordLength_ > 0 && length >= passwordLength_ && passwordCompeleteBlock_) {
    passwordCompeleteBlock_(text);
    endInput();
  }
}

void CorePasswordView::layoutSubviews() {
  kit::View::layoutSubviews();
  btns_.clear();
  const kit::Rect area = bounds();
  // Keeps a length of zero or less out of the division and leaves btns_ empty. A strip 300 wide
  // with six boxes gives each 50, starting at 0, 50 and so on up to 250.
  if (passwordLength_ > 0) {
    const double width = area.size.width / static_cast<double>(passwordLength_);
    double x = 0;
    for (const auto& subview : subviews()) {
      auto box = std::dynamic_pointer_cast<CorePasswordBtn>(subview);
      if (!box) continue;
      box->setFrame(kit::Rect(x, 0, width, area.size.height));
      x += width;
      btns_.push_back(box);
    }
  }
  tf()->setFrame(area);
}

}  // namespace lz
