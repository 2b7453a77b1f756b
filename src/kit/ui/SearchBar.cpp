/*
 * Joins a text field and a cancel button into one control and reports what happens in them to the
 * bar's delegate. Both children signal a FieldListener, which passes events on in the bar's name:
 * typing and the cancel tap reach it through actions, the rest through the field's delegate calls.
 * Focus goes to the field, and a request made outside a window waits in focusPending_ until
 * didMoveToWindow posts it to the main run loop. The text lives in the field alone.
 */
#include "kit/ui/SearchBar.h"

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextFieldDelegate.h"
#include "kit/ui/Transform.h"

#include <numbers>

namespace kit {

// Turns what the search field says into what the bar tells its delegate. Owned by the bar,
// so its back pointer never outlives it.
class SearchBar::FieldListener : public TextFieldDelegate {
 public:
  explicit FieldListener(SearchBar& bar) : bar_(bar) {}

  bool textFieldShouldBeginEditing(TextField&) override {
    // With no delegate set, or one already gone, editing may begin.
    auto d = bar_.delegate();
    return !d || d->searchBarShouldBeginEditing(bar_);
  }
  void textFieldDidBeginEditing(TextField&) override {
    if (auto d = bar_.delegate()) d->searchBarTextDidBeginEditing(bar_);
  }
  void textFieldDidEndEditing(TextField&) override {
    if (auto d = bar_.delegate()) d->searchBarTextDidEndEditing(bar_);
  }
  bool textFieldShouldReturn(TextField&) override {
    if (auto d = bar_.delegate()) d->searchBarSearchButtonClicked(bar_);
    return true;  // the field has no end-on-exit action, so the keyboard stays
  }
  void textChanged() {
    if (auto d = bar_.delegate()) d->searchBarTextDidChange(bar_, bar_.text());
  }
  void cancelTapped() {
    if (auto d = bar_.delegate()) d->searchBarCancelButtonClicked(bar_);
  }

 private:
  SearchBar& bar_;
};

namespace {

constexpr Color kSearchIconColor = Color::rgb(142, 142, 147);

// The magnifier at the start of the search field: a ring and its handle, the room the typed
// text starts after.
std::shared_ptr<View> searchBarIcon() {
  auto icon = std::make_shared<View>(Rect(0, 0, SearchBar::kIconWidth, 20));
  icon->setUserInteractionEnabled(false);
  auto ring = std::make_shared<View>(Rect(8, 4, 10, 10));
  ring->setCornerRadius(5);
  ring->setBorderWidth(1.5);
  ring->setBorderColor(kSearchIconColor);
  icon->addSubview(ring);
  // The ring has its centre at (13, 9) and a radius of 5. Turned about its own middle at (18.3,
  // 14.3), the handle has its near end at about (16.5, 12.5), on the ring's edge.
  auto handle = std::make_shared<View>(Rect(15.8, 13.5, 5, 1.6));
  handle->setBackgroundColor(kSearchIconColor);
  handle->setTransform(Transform::rotation(std::numbers::pi / 4));
  icon->addSubview(handle);
  return icon;
}

}  // namespace

SearchBar::SearchBar() : SearchBar(Rect(0, 0, 320, 44)) {}

SearchBar::SearchBar(Rect frame) : View(frame), listener_(std::make_shared<FieldListener>(*this)) {
  field_ = std::make_shared<TextField>();
  field_->setFont(Font::systemFontOfSize(14));
  field_->setBackgroundColor(Color::whiteColor());
  field_->setCornerRadius(5);
  field_->setReturnKeyType(ReturnKeyType::Search);
  field_->setLeftView(searchBarIcon());
  field_->setLeftViewMode(TextFieldViewMode::Always);
  field_->setDelegate(listener_);
  // Weak, since searchField() and cancelButton() hand the children out and they may outlive the
  // bar. A strong capture would then keep a listener whose bar is gone.
  std::weak_ptr<FieldListener> weak = listener_;
  field_->addAction(
      [weak] {
        if (auto l = weak.lock()) l->textChanged();
      },
      ControlEvent::EditingChanged);
  addSubview(field_);

  cancelButton_ = std::make_shared<Button>(ButtonType::System);
  cancelButton_->setTitle("Cancel");
  cancelButton_->titleLabel()->setFont(Font::systemFontOfSize(15));
  cancelButton_->setHidden(true);
  cancelButton_->addAction(
      [weak] {
        if (auto l = weak.lock()) l->cancelTapped();
      },
      ControlEvent::TouchUpInside);
  addSubview(cancelButton_);
}

SearchBar::~SearchBar() = default;

const std::string& SearchBar::text() const { return field_->text(); }
void SearchBar::setText(std::string text) { field_->setText(std::move(text)); }
const std::string& SearchBar::placeholder() const { return field_->placeholder(); }
void SearchBar::setPlaceholder(std::string placeholder) { field_->setPlaceholder(std::move(placeholder)); }

void SearchBar::setShowsCancelButton(bool shows) {
  showsCancelButton_ = shows;
  cancelButton_->setHidden(!shows);
  setNeedsLayout();
}

void SearchBar::setCancelButtonTitle(std::string title) { cancelButton_->setTitle(std::move(title)); }

bool SearchBar::becomeFirstResponder() {
  if (!window()) {
    // The answer is false although the focus may still come later. The flag is cleared before the
    // real attempt, so a refusal by the field is not retried.
    focusPending_ = true;
    return false;
  }
  focusPending_ = false;
  return field_->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder() {
  // Withdraws a request still waiting, or a bar dismissed before it is shown would take the focus
  // on arrival.
  focusPending_ = false;
  return field_->resignFirstResponder();
}

bool SearchBar::isEditing() const { return field_->isEditing(); }

void SearchBar::didMoveToWindow() {
  View::didMoveToWindow();
  if (!focusPending_ || !window()) return;
  // Take the focus once the tree it joined has settled.
  std::weak_ptr<View> weak = weak_from_this();
  // Checked again when the task runs, as the bar may by then be gone, out of the window or told to
  // resign. If it has only left the window, the request stays for the next one.
  RunLoop::main().post([weak] {
    auto bar = std::static_pointer_cast<SearchBar>(weak.lock());
    if (bar && bar->focusPending_ && bar->window()) bar->becomeFirstResponder();
  });
}

void SearchBar::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  // In a bar 300 wide the field gets 250 and the button starts there; with the button hidden the
  // field gets all 300.
  const double cancelWidth = showsCancelButton_ ? kCancelButtonWidth : 0;
  field_->setFrame(Rect(0, 0, b.width() - cancelWidth, b.height()));
  cancelButton_->setFrame(Rect(b.width() - cancelWidth, 0, cancelWidth, b.height()));
}

}  // namespace kit
