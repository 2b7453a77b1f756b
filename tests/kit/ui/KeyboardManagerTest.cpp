// The keyboard avoidance settings: the address editing screen switches the toolbar off for
// the rest of the run.
#include "kit/ui/KeyboardManager.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(KeyboardManagerTest, SettingsHoldUntilResetAndDecideTheLift) {
  auto& manager = kit::KeyboardManager::shared();
  manager.reset();
  EXPECT_TRUE(manager.isEnabled());
  EXPECT_TRUE(manager.enableAutoToolbar());
  // A field whose bottom is at 500 on a 667-point screen with a 216-point keyboard: the
  // toolbar (44) and the gap (10) make it move by 500 + 10 - (667 - 216 - 44) = 103.
  const kit::Rect field(20, 460, 335, 40);
  EXPECT_EQ(manager.liftFor(field, 667, 216), 103);

  manager.setEnableAutoToolbar(false);
  EXPECT_FALSE(kit::KeyboardManager::shared().enableAutoToolbar());
  EXPECT_EQ(manager.liftFor(field, 667, 216), 59);
  EXPECT_EQ(manager.liftFor(kit::Rect(20, 100, 335, 40), 667, 216), 0);
  manager.setEnabled(false);
  EXPECT_EQ(manager.liftFor(field, 667, 216), 0);
  manager.reset();
  EXPECT_TRUE(manager.enableAutoToolbar());
}

// A 375 x 667 page with a panel of `panelHeight` on its bottom edge holding a field `fieldTop`
// below the panel's top.
struct KeyboardPanelPage {
  std::shared_ptr<kit::View> page = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
  std::shared_ptr<kit::View> panel;
  std::shared_ptr<kit::TextField> field = std::make_shared<kit::TextField>();

  KeyboardPanelPage(double panelHeight, double fieldTop, double panelBottom = 667) {
    panel = std::make_shared<kit::View>(kit::Rect(0, panelBottom - panelHeight, 375, panelHeight));
    field->setFrame(kit::Rect(20, fieldTop, 300, 40));
    panel->addSubview(field);
    page->addSubview(panel);
  }
};

TEST(KeyboardManagerTest, APanelOnTheBottomEdgeRidesWhollyAboveTheKeyboardWhenItFits) {
  auto& manager = kit::KeyboardManager::shared();
  manager.reset();
  // Above the keyboard and its toolbar: 667 - 216 - 44 = 407 points; 20 of them the status bar's.
  struct Case {
    const char* name;
    double panelHeight;
    double fieldTop;
    double panelBottom;
    double lift;
  };
  const Case cases[] = {
      {"a sheet panel rises whole, not just to its field", 300, 100, 667, 667 - 407},
      {"one that fills the room exactly", 387, 10, 667, 667 - 407},
      {"too tall: only the field's own lift", 500, 260, 667, 260 + 167 + 40 + 10 - 407},
      {"not on the bottom edge: the field's own lift", 300, 100, 600, 440 + 10 - 407},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyboardPanelPage page(c.panelHeight, c.fieldTop, c.panelBottom);
    EXPECT_DOUBLE_EQ(manager.liftFor(*page.field, 667, 216), c.lift);
  }
  KeyboardPanelPage sheet(300, 100);
  manager.setEnabled(false);
  EXPECT_EQ(manager.liftFor(*sheet.field, 667, 216), 0);
  manager.reset();
}

}  // namespace
