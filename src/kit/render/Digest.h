#pragma once
// A running 64-bit digest (FNV-1a) of the values a frame is drawn from, so the host can tell
// whether the next frame would differ from the last one without drawing it.
#include "kit/foundation/Geometry.h"
#include "kit/ui/Color.h"
#include "kit/ui/Transform.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace kit {

class AttributedString;
class Font;

class Digest {
 public:
  std::uint64_t value() const { return value_; }

  Digest& add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      value_ ^= bytes[i];
      value_ *= 1099511628211ull;
    }
    return *this;
  }
  Digest& add(double v) { return add(&v, sizeof v); }
  Digest& add(long v) { return add(&v, sizeof v); }
  Digest& add(bool v) { return add(v ? 1L : 0L); }
  Digest& add(const void* pointer) { return add(&pointer, sizeof pointer); }
  Digest& add(const std::string& s) { return add(static_cast<long>(s.size())).add(s.data(), s.size()); }
  Digest& add(const char* s) = delete;  // say which: text or pointer
  Digest& add(const Point& p) { return add(p.x).add(p.y); }
  Digest& add(const Size& s) { return add(s.width).add(s.height); }
  Digest& add(const Rect& r) { return add(r.origin).add(r.size); }
  Digest& add(const Color& c) { return add(c.red()).add(c.green()).add(c.blue()).add(c.alpha()); }
  Digest& add(const Transform& t) { return add(t.a).add(t.b).add(t.c).add(t.d).add(t.tx).add(t.ty); }
  Digest& add(const Font& font);
  Digest& add(const AttributedString& text);

 private:
  std::uint64_t value_ = 14695981039346656037ull;
};

}  // namespace kit
