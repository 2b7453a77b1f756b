#pragma once
// One line of editable text. Typing goes through the delegate's should-change filter and
// then posts kTextFieldTextDidChangeNotification (object: the field) and sends
// EditingChanged; setText from code does neither. Tapping the field makes it the first
// responder, which brings the keyboard up.
//
// The keyboard operations (insertText, deleteBackward, paste, clear, pressReturn) are what
// the keyboard and the edit menu do; the screen driver types through them. A paste comes in
// on one line and, when the check refuses it whole, as much of its start as the check lets in.
#include "kit/ui/Control.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextAttributes.h"
#include "kit/ui/TextFieldDelegate.h"
#include "kit/ui/TextInputTraits.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class TextField : public Control {
 public:
  TextField();
  explicit TextField(Rect frame);

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
  std::optional<Color> placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(Color color) { placeholderColor_ = color; }
  const Font& font() const { return font_; }
  void setFont(Font font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color color) { textColor_ = color; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle style);

  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
  KeyboardAppearance keyboardAppearance() const { return keyboardAppearance_; }
  void setKeyboardAppearance(KeyboardAppearance appearance) { keyboardAppearance_ = appearance; }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure) { secure_ = secure; }

  const std::shared_ptr<View>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<View> view);
  TextFieldViewMode leftViewMode() const { return leftViewMode_; }
  void setLeftViewMode(TextFieldViewMode mode);
  const std::shared_ptr<View>& rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<View> view);
  TextFieldViewMode rightViewMode() const { return rightViewMode_; }
  void setRightViewMode(TextFieldViewMode mode);
  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode mode) { clearButtonMode_ = mode; }

  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

  bool isEditing() const { return editing_; }

  // --- The keyboard. Each answers whether the text changed (or the key was taken).
  bool insertText(const std::string& text);
  bool deleteBackward();
  bool paste(const std::string& text);
  bool clear();
  bool pressReturn();
  // Whether the edit menu offers `action`; fields that refuse pasting or selecting override it.
  virtual bool canPerformAction(EditAction action) const;

  bool canBecomeFirstResponder() const override;
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool handleTap(Point pointInSelf) override;
  Size intrinsicContentSize() const override;
  void layoutSubviews() override;

 private:
  bool replace(TextRange range, const std::string& replacement);
  // The delegate's should-change check, and the change once it is let in.
  bool allows(TextRange range, const std::string& replacement);
  bool apply(TextRange range, const std::string& replacement);
  bool shows(TextFieldViewMode mode) const;

  std::string text_;
  std::string placeholder_;
  std::optional<Color> placeholderColor_;
  Font font_;
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  TextBorderStyle borderStyle_ = TextBorderStyle::None;
  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  KeyboardAppearance keyboardAppearance_ = KeyboardAppearance::Default;
  bool secure_ = false;
  std::shared_ptr<View> leftView_;
  std::shared_ptr<View> rightView_;
  TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
  TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
  std::weak_ptr<TextFieldDelegate> delegate_;
  bool editing_ = false;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace kit
