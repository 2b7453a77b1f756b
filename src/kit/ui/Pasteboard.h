#pragma once
// The system pasteboard, for text. In memory: what one screen copies, a test can read.
#include <optional>
#include <string>

namespace kit {

class Pasteboard {
 public:
  static Pasteboard& generalPasteboard();

  // Nothing until something was copied.
  const std::optional<std::string>& string() const { return string_; }
  void setString(std::string text) { string_ = std::move(text); }
  void clear() { string_.reset(); }

 private:
  std::optional<std::string> string_;
};

}  // namespace kit
