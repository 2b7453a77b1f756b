#pragma once
// Several lines of editable (or read-only) text that scrolls. Typing goes through the
// delegate's should-change filter, then posts kTextViewTextDidChangeNotification (object:
// the text view) and tells the delegate textViewDidChange; setText from code does neither.
// A paste keeps its line breaks and, when the check refuses it whole, comes in as much of its
// start as the check lets in.
#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextAttributes.h"
#include "kit/ui/TextInputTraits.h"
#include "kit/ui/TextRange.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool textViewShouldBeginEditing(TextView& textView);
  virtual void textViewDidBeginEditing(TextView& textView);
  virtual bool textViewShouldEndEditing(TextView& textView);
  virtual void textViewDidEndEditing(TextView& textView);
  virtual bool textViewShouldChangeTextInRangeReplacementText(TextView& textView, TextRange range,
                                                              const std::string& text);
  virtual void textViewDidChange(TextView& textView);
};

class TextView : public ScrollView {
 public:
  TextView();
  explicit TextView(Rect frame);

  const std::string& text() const { return text_; }
  // Replaces the text (and drops an attributed text); no notification.
  void setText(std::string text);
  const std::optional<AttributedString>& attributedText() const { return attributedText_; }
  void setAttributedText(AttributedString text);
  const Font& font() const { return font_; }
  void setFont(Font font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color color) { textColor_ = color; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  EdgeInsets textContainerInset() const { return containerInset_; }
  void setTextContainerInset(EdgeInsets inset) { containerInset_ = inset; }
  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

  std::shared_ptr<TextViewDelegate> delegate() const { return textDelegate_.lock(); }
  void setDelegate(std::weak_ptr<TextViewDelegate> delegate);

  // --- The keyboard.
  bool insertText(const std::string& text);
  bool deleteBackward();
  bool paste(const std::string& text);
  virtual bool canPerformAction(EditAction action) const;

  bool canBecomeFirstResponder() const override;
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool handleTap(Point pointInSelf) override;

 private:
  bool replace(TextRange range, const std::string& replacement);
  // The delegate's should-change check, and the change once it is let in.
  bool allows(TextRange range, const std::string& replacement);
  bool apply(TextRange range, const std::string& replacement);

  std::string text_;
  std::optional<AttributedString> attributedText_;
  Font font_ = Font::systemFontOfSize(12);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  bool editable_ = true;
  bool selectable_ = true;
  EdgeInsets containerInset_{8, 0, 8, 0};
  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  std::weak_ptr<TextViewDelegate> textDelegate_;
};

}  // namespace kit
