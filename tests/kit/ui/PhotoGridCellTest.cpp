// A photo's cell in the picker's grid: what it says while its thumbnail waits, and while a tap on
// it reads.
#include "kit/ui/PhotoGridCell.h"

#include <gtest/gtest.h>

namespace {

using kit::PhotoGridCell;

// The progress of a tap covers the cell with a shade: the word of the thumbnail's wait beneath it
// would show through, one text over the other, so it hides while the progress shows.
TEST(PhotoGridCellTest, ATapsProgressHidesTheWordBeneathIt) {
  PhotoGridCell cell;
  cell.show("big.jpg", nullptr, true);
  ASSERT_FALSE(cell.problemLabel()->isHidden());
  ASSERT_EQ(cell.problemLabel()->text(), PhotoGridCell::kWaitingWord);

  cell.showProgress("0.6 / 1.3 MB");
  EXPECT_EQ(cell.progressText(), "0.6 / 1.3 MB");
  EXPECT_TRUE(cell.problemLabel()->isHidden());

  cell.showProgress("");
  EXPECT_FALSE(cell.problemLabel()->isHidden()) << "the wait is said again once the tap is cancelled";
  EXPECT_EQ(cell.problemLabel()->text(), PhotoGridCell::kWaitingWord);
}

}  // namespace
