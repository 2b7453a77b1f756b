#pragma once
// A text view that shows a grey placeholder while it has no text.
#include "kit/foundation/NotificationSubscription.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextView.h"

#include <memory>
#include <string>

namespace lz {

class PlaceholderTextView : public kit::TextView {
 public:
  PlaceholderTextView();
  explicit PlaceholderTextView(kit::Rect frame);
  ~PlaceholderTextView() override;

  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  kit::Color placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(kit::Color color);
  std::shared_ptr<kit::Label> placeholderLabel() const { return placeholderLabel_.lock(); }

  // Setting the text from code shows or hides the placeholder too.
  void setText(std::string text);
  void setAttributedText(kit::AttributedString text);
  void setFont(kit::Font font);

  void layoutSubviews() override;

 private:
  void textDidChange();
  void fitPlaceholder();

  std::string placeholder_;
  kit::Color placeholderColor_ = kit::Color::rgb(213, 213, 213);
  std::weak_ptr<kit::Label> placeholderLabel_;
  kit::NotificationSubscription textChangeSubscription_;
};

}  // namespace lz
