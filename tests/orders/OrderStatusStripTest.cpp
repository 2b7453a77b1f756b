// The status strip's badges sit after their tab's title, wherever the title ends.
#include "orders/OrderStatusStrip.h"

#include "kit/ui/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lz {
namespace {

TEST(OrderStatusStripTest, EachBadgeStartsWhereItsTitleEndsAndNeverLeftOfItsPlace) {
  struct Case {
    std::string title;
    long count;
    double expectedX;  // in the button; 0: not checked beyond the rules
  };
  const std::vector<Case> cases = {
      {"全", 3, OrderStatusStrip::kBadgeFrame.x()},  // a short title leaves the badge at its place
      {"全部", 12, 0},
      {"待审核", 5, 44.8},  // three 12-point glyphs centred in a seventh of 375
      {"代发单", 128, 0},
      {"已取消了", 1, 0},
      {"已发货", 2, 0},
      {"待发货", 9, 0},
  };  // seven tabs, as the order lists have
  std::vector<OrderStatusTab> tabs;
  std::vector<long long> counts;
  for (const auto& c : cases) {
    tabs.push_back(OrderStatusTab{c.title, "", ""});
    counts.push_back(c.count);
  }
  OrderStatusStrip strip;
  strip.rebuild(tabs, counts, 0);
  ASSERT_EQ(strip.badges().size(), cases.size());

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& button = strip.buttons()[i];
    button->layoutIfNeeded();
    const kit::Rect title = button->titleLabel()->frame();
    const kit::Rect badge = strip.badges()[i]->frame();
    SCOPED_TRACE(cases[i].title);
    EXPECT_LE(button->frame().x() + badge.maxX(), 375 + 1e-9) << "on the screen";
    if (i + 1 < cases.size()) {
      EXPECT_DOUBLE_EQ(badge.minX(), std::max(OrderStatusStrip::kBadgeFrame.x(), title.maxX()))
          << "just after the title: the badge covers no glyph";
    } else {
      EXPECT_NEAR(button->frame().x() + badge.maxX(), 375, 1e-4) << "the last one as far right as the screen lets it";
    }
    if (cases[i].expectedX > 0) {
      EXPECT_NEAR(badge.minX(), cases[i].expectedX, 0.6);
    }
    EXPECT_EQ(badge.minY(), OrderStatusStrip::kBadgeFrame.y());
    EXPECT_EQ(badge.height(), OrderStatusStrip::kBadgeFrame.height());
    EXPECT_GE(badge.width(), OrderStatusStrip::kBadgeFrame.width()) << "a long number widens it to the right";
    EXPECT_EQ(strip.badges()[i]->text(), std::to_string(cases[i].count));
  }
}

}  // namespace
}  // namespace lz
