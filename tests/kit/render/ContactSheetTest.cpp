// The contact sheet: pictures shrunk to one width in rows, each framed with its name under
// it, rows as tall as their tallest picture.
#include "PixelProbe.h"
#include "kit/render/ContactSheet.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

using testing::findColor;
using testing::findPixels;
using testing::near;

// A picture of one colour, `width` x `height` points at scale 2 (as the screens are drawn).
Canvas contactPicture(Color color, double width = 100, double height = 200) {
  // At scale 2 the default 100 x 200 points are 200 x 400 pixels, while the sheet lays pictures
  // out by their size in points.
  Canvas picture(Size{width, height}, 2);
  picture.fill(color);
  return picture;
}

constexpr double kContactThumb = 50;
constexpr double kContactGap = ContactSheet::kGap;
constexpr double kContactCaption = ContactSheet::kCaptionHeight;

TEST(ContactSheetTest, PicturesGoInRowsShrunkToOneWidthWithTheirNamesUnder) {
  // The second argument is the number of columns, so the third picture has to wrap to a second
  // row.
  ContactSheet sheet(kContactThumb, 2);
  sheet.add("红", contactPicture(Color::rgb(220, 0, 0)));
  sheet.add("Green", contactPicture(Color::rgb(0, 200, 0)));
  sheet.add("Blue", contactPicture(Color::rgb(0, 0, 220)));
  ASSERT_EQ(sheet.count(), 3u);
  const Canvas drawn = sheet.render();
  const double rowHeight = 100 + kContactCaption + kContactGap;  // 200 points shrunk by half
  // One gap leads, and each column and row brings its own gap after it; three pictures in two
  // columns make two rows.
  EXPECT_EQ(drawn.size(), (Size{kContactGap + 2 * (kContactThumb + kContactGap), kContactGap + 2 * rowHeight}));

  struct Place {
    double left;
    double top;
    Color color;
  };
  const Place places[] = {
      {kContactGap, kContactGap, Color::rgb(220, 0, 0)},
      {2 * kContactGap + kContactThumb, kContactGap, Color::rgb(0, 200, 0)},
      {kContactGap, kContactGap + rowHeight, Color::rgb(0, 0, 220)},
  };
  for (const auto& place : places) {
    const Rect thumbnail{place.left, place.top, kContactThumb, 100};
    // Compares the pixels of the picture's colour with all pixels in the same area, so the check
    // holds at whatever scale the sheet is drawn. The inset of one point keeps edge pixels, which
    // may mix with the frame, out of both counts.
    EXPECT_EQ(findColor(drawn, testing::inset(thumbnail, 1), place.color).count,
              findPixels(drawn, testing::inset(thumbnail, 1), [](const Color&) { return true; }).count)
        << "the whole picture, shrunk, at " << place.left << "," << place.top;
    // Half a point left of the thumbnail, where the frame runs. The wide tolerance of 40 allows
    // for a line blended with its neighbours.
    EXPECT_TRUE(near(drawn.colorAt(Point{place.left - 0.5, place.top + 50}), ContactSheet::kFrame, 40)) << "framed";
    const Rect name{place.left, place.top + 100, kContactThumb, kContactCaption};
    EXPECT_GT(findPixels(drawn, name, [](const Color& c) { return c.red255() < 150; }).count, 10) << "its name under it";
  }
  // The place a fourth picture would take: second column, second row.
  const Rect emptyPlace{2 * kContactGap + kContactThumb, kContactGap + rowHeight, kContactThumb, 100};
  EXPECT_EQ(findColor(drawn, emptyPlace, ContactSheet::kGround).count,
            findPixels(drawn, emptyPlace, [](const Color&) { return true; }).count)
      << "the rest of the last row is ground";
}

TEST(ContactSheetTest, ARowIsAsTallAsItsTallestPictureAndAnEmptySheetIsSmall) {
  ContactSheet sheet(kContactThumb, 3, 2);
  // At 50 wide these shrink to 50 and 150 tall; the taller one sets the height of the row, hence
  // the 150 below.
  sheet.add("short", contactPicture(Color::rgb(220, 0, 0), 100, 100));
  sheet.add("tall", contactPicture(Color::rgb(0, 200, 0), 100, 300));
  const Canvas drawn = sheet.render();
  EXPECT_EQ(drawn.size(), (Size{kContactGap + 2 * (kContactThumb + kContactGap), kContactGap + 150 + kContactCaption + kContactGap}))
      << "two columns used of three";
  // The third constructor argument is the scale: two pixels for each point.
  EXPECT_EQ(drawn.pixelWidth(), static_cast<int>(2 * drawn.size().width));

  // With no pictures there are no columns or rows to add up, and just the margins remain, a gap on
  // each side.
  ContactSheet none(kContactThumb, 3);
  EXPECT_EQ(none.render().size(), (Size{2 * kContactGap, 2 * kContactGap}));
}

}  // namespace
}  // namespace kit
