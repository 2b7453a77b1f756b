#pragma once
// How text is set: alignment, writing direction, line breaking, and the font-and-colour pair
// that bars and tab items take per state.
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"

#include <optional>

namespace kit {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

// The direction a paragraph is written in: Natural takes it from its first letters that have
// one (left to right when none has); the others set it whatever its letters.
enum class WritingDirection { Natural, LeftToRight, RightToLeft };

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncatingHead, TruncatingTail, TruncatingMiddle };

struct TextAttributes {
  std::optional<Font> font;
  std::optional<Color> color;
  bool operator==(const TextAttributes&) const = default;
};

}  // namespace kit
