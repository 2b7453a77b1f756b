#pragma once
// What the two level-change screens ("我的调级": the choice and the progress) share: the grey
// page under an opaque bar, the two white 44-point rows, each a 15-point title with its value
// 20 points to the right and a thin line along its bottom, and the title of the box below
// them, 10 points in at its top left, 100 by 44.
#include "kit/ui/Button.h"
#include "kit/ui/Color.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutAnchor.h"
#include "kit/ui/View.h"
#include "screen/BaseViewController.h"
#include "screen/Palette.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace lz {

class LevelChangeLayout {
 public:
  static constexpr double kRowHeight = 44;
  static constexpr double kBoxTitleWidth = 100;
  // The apply button while it acts, and the progress screen's buy button.
  static constexpr kit::Color kLiveColor = palette::kBlue;

  // The bar opaque and shown (animated), the title "我的调级", the grey page, the back item.
  static void configureBar(BaseViewController& screen);

  // A white band holding `content`, in that order.
  static std::shared_ptr<kit::View> band(std::initializer_list<std::shared_ptr<kit::View>> content);
  static std::shared_ptr<kit::Label> titleLabel(const std::string& text);
  // A value shown as a button without an action: dark grey, 15 points.
  static std::shared_ptr<kit::Button> valueButton(const std::string& title);

  struct Row {
    std::shared_ptr<kit::View> band;
    std::shared_ptr<kit::Label> title;
    std::shared_ptr<kit::View> value;
    std::shared_ptr<kit::View> bottomLine;
  };
  // The row across the page, starting at `top`.
  static void placeRow(const std::shared_ptr<kit::View>& page, const Row& row, const kit::LayoutAnchor& top);
  static void placeBoxTitle(const std::shared_ptr<kit::Label>& title, const std::shared_ptr<kit::View>& box);
};

}  // namespace lz
