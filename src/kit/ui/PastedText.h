#pragma once
// What a paste puts into a text field or text view, as a phone's edit menu does it: a one-line
// field takes line breaks and tabs as spaces, and an editor whose should-change check refuses
// the whole text takes the longest start of it that the check lets in, so a field limited to
// six characters takes the first six.
#include <functional>
#include <string>

namespace kit::pasted {

// Every line break ("\r\n", "\n", "\r") and tab as one space.
std::string asOneLine(const std::string& text);

// The whole text when `accepts` lets it in; else the longest run of leading characters it
// lets in, found as typing finds it (one more character at a time until one is refused);
// "" when not even the first is let in.
std::string fittingStart(const std::string& text, const std::function<bool(const std::string&)>& accepts);

}  // namespace kit::pasted
