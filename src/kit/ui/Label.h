#pragma once
// Read-only text: plain or attributed, in one font and colour, aligned, on one line or
// wrapped over several. Its natural size is the text measured with the real font (rounded up
// to whole points); a label of several lines wraps at its preferred width, else at the width
// layout gives it.
#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextAttributes.h"
#include "kit/ui/View.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kit {

class Label : public View {
 public:
  Label();
  explicit Label(Rect frame);

  const std::string& text() const { return text_; }
  void setText(std::string text);  // drops an attributed text
  const std::optional<AttributedString>& attributedText() const { return attributedText_; }
  void setAttributedText(AttributedString text);  // the plain text becomes its string

  const Font& font() const { return font_; }
  void setFont(Font font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color color) { textColor_ = color; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
  // 0: as many lines as the text needs.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines);
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode);
  double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
  void setPreferredMaxLayoutWidth(double width);
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSizeToFitWidth_ = adjusts; }

  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;
  // Lines the text takes at the label's current width, at most numberOfLines (when set).
  int lineCount() const;

 private:
  Size measure(double width) const;
  void textChanged();

  std::string text_;
  std::optional<AttributedString> attributedText_;
  Font font_;
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  int numberOfLines_ = 1;
  LineBreakMode lineBreakMode_ = LineBreakMode::TruncatingTail;
  double preferredMaxLayoutWidth_ = 0;
  bool adjustsFontSizeToFitWidth_ = false;
  // The last measurements, by wrapping width (measuring is the costly part of layout).
  mutable std::vector<std::pair<double, Size>> measured_;
};

}  // namespace kit
