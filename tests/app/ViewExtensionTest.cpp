/*
 * Checks the helpers that read and change a view's frame one part at a time. The setters run from
 * a table against a known starting frame and the whole frame is compared, so a setter that
 * disturbs another part fails too. The getters are read from a view placed inside a parent.
 */
#include "app/ViewExtension.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lz {
namespace {

TEST(ViewExtensionTest, EachSetterChangesOnlyItsPartOfTheFrame) {
  struct Case {
    const char* name;
    std::function<void(kit::View&)> set;
    kit::Rect expected;
  };
  // Setting a centre moves the origin and keeps the size: centre x 100 with width 30 gives x 85,
  // and centre y 100 with height 40 gives y 80.
  const Case cases[] = {
      {"x", [](kit::View& v) { ext::view::setX(v, 5); }, kit::Rect(5, 20, 30, 40)},
      {"y", [](kit::View& v) { ext::view::setY(v, 6); }, kit::Rect(10, 6, 30, 40)},
      {"width", [](kit::View& v) { ext::view::setWidth(v, 7); }, kit::Rect(10, 20, 7, 40)},
      {"height", [](kit::View& v) { ext::view::setHeight(v, 8); }, kit::Rect(10, 20, 30, 8)},
      {"size", [](kit::View& v) { ext::view::setSize(v, {1, 2}); }, kit::Rect(10, 20, 1, 2)},
      {"origin", [](kit::View& v) { ext::view::setOrigin(v, {3, 4}); }, kit::Rect(3, 4, 30, 40)},
      {"centerX", [](kit::View& v) { ext::view::setCenterX(v, 100); }, kit::Rect(85, 20, 30, 40)},
      {"centerY", [](kit::View& v) { ext::view::setCenterY(v, 100); }, kit::Rect(10, 80, 30, 40)},
  };
  for (const auto& c : cases) {
    // A new view for each case, so no change carries over.
    auto view = std::make_shared<kit::View>(kit::Rect(10, 20, 30, 40));
    c.set(*view);
    EXPECT_EQ(view->frame(), c.expected) << c.name;
  }
}

TEST(ViewExtensionTest, GettersAndTheDistanceToTheSuperviewsBottom) {
  auto parent = std::make_shared<kit::View>(kit::Rect(0, 0, 100, 200));
  auto view = std::make_shared<kit::View>(kit::Rect(10, 20, 30, 40));
  parent->addSubview(view);
  EXPECT_EQ(ext::view::x(*view), 10);
  EXPECT_EQ(ext::view::y(*view), 20);
  EXPECT_EQ(ext::view::width(*view), 30);
  EXPECT_EQ(ext::view::height(*view), 40);
  EXPECT_EQ(ext::view::centerX(*view), 25);
  EXPECT_EQ(ext::view::centerY(*view), 40);
  EXPECT_EQ(ext::view::size(*view), (kit::Size{30, 40}));
  EXPECT_EQ(ext::view::origin(*view), (kit::Point{10, 20}));
  // The parent's height less the view's lower edge: 200 - (20 + 40) = 140.
  EXPECT_EQ(ext::view::bottomFromSuperView(*view), 140);
}

}  // namespace
}  // namespace lz
