// The keyboard avoidance settings: the address editing screen switches the toolbar off for
// the rest of the run.
#include "kit/ui/KeyboardManager.h"

#include <gtest/gtest.h>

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

}  // namespace
