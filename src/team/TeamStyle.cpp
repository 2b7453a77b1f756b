/*
 * Small factories for plain views, each call returning a new one that the caller must add and
 * place, plus two readers that turn reply values into a counter text and a list of rows.
 */
#include "team/TeamStyle.h"

#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"

namespace lz {

std::shared_ptr<kit::Label> TeamStyle::label(const std::string& text, double size) {
  auto made = std::make_shared<kit::Label>();
  made->setFont(kit::Font::systemFontOfSize(size));
  made->setText(text);
  return made;
}

std::shared_ptr<kit::Label> TeamStyle::countLabel() {
  auto made = label("0");
  made->setTextAlignment(kit::TextAlignment::Right);
  return made;
}

std::shared_ptr<kit::View> TeamStyle::line(kit::Color color) {
  auto made = std::make_shared<kit::View>();
  made->setBackgroundColor(color);
  return made;
}

// A line is no more than a coloured view without a size, so it serves as a white panel too.
std::shared_ptr<kit::View> TeamStyle::whiteView() { return line(kit::Color::whiteColor()); }

std::shared_ptr<kit::Button> TeamStyle::dateButton() {
  auto made = std::make_shared<kit::Button>();
  made->setImage(kit::Image::named("xzrq"));
  return made;
}

// The label and the button must be in the bar's view tree by now, since their constraints refer to
// the bar.
void TeamStyle::placeDateBar(const std::shared_ptr<kit::View>& bar, const std::shared_ptr<kit::Label>& label,
                             const std::shared_ptr<kit::Button>& button) {
  label->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(bar).offset(20);
    make.centerY().equalTo(bar);
  });
  button->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(bar).offset(-20);
    make.centerY().equalTo(bar);
  });
}

std::string TeamStyle::countText(const kit::Json& value) {
  return kit::format("%ld", static_cast<long>(kit::value::integerValue(value)));
}

std::vector<kit::Json> TeamStyle::dataRows(const kit::Json& result) {
  const kit::Json& data = kit::field(result, "data");
  // Null, an object or a missing key ends here, so callers see an empty page. Otherwise the
  // records are copied and do not depend on the reply's lifetime.
  if (!data.is_array()) return {};
  return std::vector<kit::Json>(data.begin(), data.end());
}

}  // namespace lz
