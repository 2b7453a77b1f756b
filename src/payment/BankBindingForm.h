#pragma once
// The look the card-binding steps share: the grey page under the bar "我的银行卡", grey hint
// lines, white rows of a 60-point caption and a field beside it, and the wide "下一步".
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <string>

namespace lz {

class BankBindingForm {
 public:
  static constexpr double kRowHeight = 50;
  static constexpr double kMargin = 20;
  static constexpr kit::Color kHintColor = kit::Color::rgb(160, 160, 160);
  static constexpr kit::Color kSeparatorColor = kit::Color::rgb(236, 236, 236);
  static constexpr kit::Color kButtonColor = kit::Color::rgb(40, 151, 237);

  // Each appearance: the grey page, the title "我的银行卡", the bar and the back item.
  static void showPage(BaseViewController& screen);

  static std::shared_ptr<kit::Label> hint(const std::string& text);
  static std::shared_ptr<kit::View> row();
  static std::shared_ptr<kit::Label> rowLabel(const std::string& text);
  static std::shared_ptr<kit::TextField> rowField(const std::string& placeholder);
  static std::shared_ptr<kit::View> separator();
  // White "下一步" (or `title`) on the action blue, corner radius 3.
  static std::shared_ptr<kit::Button> actionButton(const std::string& title = "下一步");

  // A hint 20 points from the page's left, `top` below `above`'s bottom (or the page's top).
  static void placeHint(const std::shared_ptr<kit::View>& hint, const std::shared_ptr<kit::View>& page,
                        const std::shared_ptr<kit::View>& above, double top);
  // A row across the page `top` below `above`'s bottom, with its caption and the view in
  // the field's place.
  static void placeRow(const std::shared_ptr<kit::View>& row, const std::shared_ptr<kit::View>& label,
                       const std::shared_ptr<kit::View>& field, const std::shared_ptr<kit::View>& page,
                       const std::shared_ptr<kit::View>& above, double top);
  // A separator of `height` under `row`, from `label`'s left edge to the page's right.
  static void placeSeparator(const std::shared_ptr<kit::View>& separator, const std::shared_ptr<kit::View>& row,
                             const std::shared_ptr<kit::View>& label, const std::shared_ptr<kit::View>& page,
                             double height);
  // The wide button 20 points from each side, `top` below `above`, 50 high.
  static void placeButton(const std::shared_ptr<kit::View>& button, const std::shared_ptr<kit::View>& page,
                          const std::shared_ptr<kit::View>& above, double top);
};

}  // namespace lz
