#pragma once
// A search field with an optional cancel button, usable as a navigation bar's title view.
// The field starts with a magnifier; the typed text and the placeholder follow it.
// The keyboard's return key is "search": it tells the delegate and leaves the keyboard up.
// The cancel button's title is the screen's to set.
//
//   auto bar = std::make_shared<kit::SearchBar>(kit::Rect(0, 0, width - 20, 30));
//   bar->setPlaceholder("请输入关键字");
//   bar->setShowsCancelButton(true);
//   bar->setCancelButtonTitle("取消");
//   bar->setDelegate(kit::weakFrom(this));
//   bar->becomeFirstResponder();   // before it is on screen: it takes the keyboard once it is
#include "kit/ui/SearchBarDelegate.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit {

class Button;
class TextField;

class SearchBar : public View {
 public:
  static constexpr double kCancelButtonWidth = 50;
  // The room the magnifier takes at the field's start.
  static constexpr double kIconWidth = 28;

  SearchBar();
  explicit SearchBar(Rect frame);
  ~SearchBar() override;

  const std::string& text() const;
  void setText(std::string text);
  const std::string& placeholder() const;
  void setPlaceholder(std::string placeholder);

  bool showsCancelButton() const { return showsCancelButton_; }
  void setShowsCancelButton(bool shows);
  void setCancelButtonTitle(std::string title);
  const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<TextField>& searchField() const { return field_; }

  std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }

  // Focus goes to the search field; asked before the bar is in a window, it is taken as soon
  // as the bar is.
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool isEditing() const;

  void didMoveToWindow() override;
  void layoutSubviews() override;

 private:
  class FieldListener;

  std::shared_ptr<TextField> field_;
  std::shared_ptr<Button> cancelButton_;
  std::shared_ptr<FieldListener> listener_;
  std::weak_ptr<SearchBarDelegate> delegate_;
  bool showsCancelButton_ = false;
  bool focusPending_ = false;
};

}  // namespace kit
