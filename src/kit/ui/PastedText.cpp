/*
 * Fits pasted text to its editor, by flattening it to one line or cutting it to an accepted start.
 */
#include "kit/ui/PastedText.h"

#include "kit/ui/TextRange.h"

#include <algorithm>

namespace kit::pasted {

std::string asOneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The "\n" that follows gives the space, so "a\r\nb" becomes "a b".
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    line.push_back(c == '\n' || c == '\r' || c == '\t' ? ' ' : c);
  }
  return line;
}

std::string fittingStart(const std::string& text, const std::function<bool(const std::string&)>& accepts) {
  if (text.empty() || accepts(text)) return text;
  std::size_t fitting = 0;
  for (std::size_t end = 0; end < text.size();) {
    // At least one byte, so the loop always advances.
    const std::size_t length = std::max<std::size_t>(1, utf8CharacterLength(static_cast<unsigned char>(text[end])));
    end = std::min(text.size(), end + length);
    // The whole text was already refused above.
    if (end == text.size() || !accepts(text.substr(0, end))) break;
    fitting = end;
  }
  return text.substr(0, fitting);
}

}  // namespace kit::pasted
