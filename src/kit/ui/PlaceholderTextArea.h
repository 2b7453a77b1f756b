#pragma once
// A multi-line text view that shows a grey placeholder while it holds no text. The
// placeholder follows the text view's font, sits at the text's start and takes no touches
// (a tap on it starts editing the view). A subclass may put it elsewhere (placeholderSlot).
//
//   auto area = std::make_shared<kit::PlaceholderTextArea>();
//   area->setFont(kit::Font::systemFontOfSize(16));
//   area->setPlaceholder("请输入产品意见，我们将不断优化体验");
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/TextView.h"

#include <memory>
#include <string>

namespace kit {

class Label;

class PlaceholderTextArea : public TextView {
 public:
  PlaceholderTextArea();
  explicit PlaceholderTextArea(Rect frame);
  ~PlaceholderTextArea() override;

  const std::string& placeholder() const;
  void setPlaceholder(std::string placeholder);
  Color placeholderColor() const;
  void setPlaceholderColor(Color color);
  const std::shared_ptr<Label>& placeholderLabel() const { return placeholderLabel_; }
  bool isPlaceholderShown() const;

  // These keep the placeholder in step (call them on this type).
  void setText(std::string text);
  void setAttributedText(AttributedString text);
  void setFont(Font font);

  void layoutSubviews() override;

 protected:
  // The placeholder's left, top and width (the height is ignored: it fits the text). By
  // default where the text starts.
  virtual Rect placeholderSlot() const;

 private:
  void refreshPlaceholder();
  void placePlaceholder();

  std::shared_ptr<Label> placeholderLabel_;
  NotificationCenter::Token observation_ = 0;
};

}  // namespace kit
