// The screen tour (see ScreenTour.h): walks every group of screens, then writes the contact
// sheets into $LANZHI_SCREEN_SHEETS when it is set.
#include "TourSheets.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class TourSheetsWriter : public ::testing::Environment {
 public:
  void TearDown() override {
    if (const char* folder = std::getenv("LANZHI_SCREEN_SHEETS")) {
      EXPECT_TRUE(lz::test::TourSheets::shared().writeAll(folder)) << "the contact sheets in " << folder;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new TourSheetsWriter);
  return RUN_ALL_TESTS();
}
