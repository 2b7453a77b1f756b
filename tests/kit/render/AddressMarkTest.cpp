// The address list's select mark shows on both row colours: on a white row in blue, and on
// the default address's blue row by its white check and rim.
#include "PixelProbe.h"
#include "delivery/AddressListTableViewCell.h"
#include "delivery/AddressViewController.h"
#include "kit/foundation/Clock.h"
#include "kit/render/Renderer.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace kit {
namespace {

using testing::findPixels;

TEST(AddressMarkTest, TheSelectMarkShowsOnAWhiteRowAndOnTheDefaultAddresssBlueRow) {
  test::ScreenDriver driver;
  Renderer renderer(2);
  struct Case {
    const char* name;
    Color row;
  };
  const Case cases[] = {{"white row", Color::whiteColor()}, {"default row", lz::AddressViewController::kDefaultTint}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cell = std::make_shared<lz::AddressListTableViewCell>(TableViewCellStyle::Default, "address");
    cell->setFrame(Rect(0, 0, 375, 80));
    cell->setBackgroundColor(c.row);
    cell->layoutIfNeeded();
    const Rect mark = cell->selectButton()->convertRectToView(cell->selectButton()->bounds(), cell.get());
    ASSERT_EQ(mark.size, (Size{18, 18}));
    const Canvas drawn = renderer.renderView(*cell, Clock::now());
    auto unlike = [&](const Color& pixel) { return !testing::near(pixel, c.row, 40); };
    EXPECT_GT(findPixels(drawn, mark, unlike).count, 200) << "the mark stands out from its row";
  }
}

}  // namespace
}  // namespace kit
