#pragma once
// A font: family, size in points and weight. "The system font of N points" is one configured
// family (WenQuanYi Micro Hei here, which covers the Chinese texts).
#include <string>

namespace kit {

enum class FontWeight { Light, Regular, Medium, Semibold, Bold };

class Font {
 public:
  Font();  // the system font of 17 points
  Font(std::string family, double pointSize, FontWeight weight = FontWeight::Regular);

  static Font systemFontOfSize(double pointSize, FontWeight weight = FontWeight::Regular);
  static Font boldSystemFontOfSize(double pointSize);

  static const std::string& systemFamily();
  static void setSystemFamily(std::string family);

  const std::string& family() const { return family_; }
  double pointSize() const { return pointSize_; }
  FontWeight weight() const { return weight_; }
  bool isBold() const { return weight_ == FontWeight::Bold || weight_ == FontWeight::Semibold; }
  Font withSize(double pointSize) const { return Font(family_, pointSize, weight_); }

  // Real metrics of the font, in points.
  double lineHeight() const;
  double ascender() const;
  double descender() const;  // positive, below the base line

  bool operator==(const Font&) const = default;

 private:
  std::string family_;
  double pointSize_;
  FontWeight weight_;
};

}  // namespace kit
