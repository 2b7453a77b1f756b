#pragma once
// The look the team and stock screens share (hairlines and list greys, 14-point labels, the
// date bar's button) and how they read a counter and a page of records from a reply.
#include "kit/foundation/Json.h"
#include "kit/ui/Button.h"
#include "kit/ui/Color.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace lz {

class TeamStyle {
 public:
  // Hairlines inside cards.
  static constexpr kit::Color kLineColor = kit::Color::rgb(236, 236, 236);
  // The background of the lists.
  static constexpr kit::Color kListColor = kit::Color::rgb(248, 248, 248);
  // Primary buttons.
  static constexpr kit::Color kButtonColor = kit::Color::rgb(40, 151, 237);
  static constexpr double kFontSize = 14;
  // Until a month is picked.
  static constexpr const char* kNoDateText = "请选择日期";

  // A label in the system font of `size`, black, showing `text`.
  static std::shared_ptr<kit::Label> label(const std::string& text = "", double size = kFontSize);
  // A counter: "0" until filled, right-aligned.
  static std::shared_ptr<kit::Label> countLabel();
  static std::shared_ptr<kit::View> line(kit::Color color = kLineColor);
  static std::shared_ptr<kit::View> whiteView();
  // The date bar's button: the picture "xzrq", no title.
  static std::shared_ptr<kit::Button> dateButton();
  // The date bar's label 20 from its left and its button 20 from its right, both centred.
  static void placeDateBar(const std::shared_ptr<kit::View>& bar, const std::shared_ptr<kit::Label>& label,
                           const std::shared_ptr<kit::Button>& button);
  // "%ld" of a counter's whole-number value; "0" for an absent, null or object value.
  static std::string countText(const kit::Json& value);
  // The records of a page: the array `data` of a reply's `result`; none when it is no array.
  static std::vector<kit::Json> dataRows(const kit::Json& result);
};

}  // namespace lz
