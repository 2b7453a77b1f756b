#pragma once
// Drives the platform widgets the way a person uses them, on top of a ScreenDriver: scrolls
// a list as a finger does (so load-more footers see it), turns a picker wheel, taps a star,
// a tab or a segment, follows a link of a web page. Each answers whether the widget was on
// screen and took the gesture; each pumps the run loop afterwards.
//
//   test::ScreenDriver driver;
//   test::WidgetDriver widgets(driver);
//   widgets.scrollToEnd(table);
//   widgets.pick(picker, 0, 3);
//   widgets.followLink(webView, "lz:charge:T");
#include "kit/foundation/Geometry.h"

#include <cstddef>
#include <memory>
#include <string>

namespace kit {
class PickerView;
class ScrollView;
class SegmentedControl;
class StarRateView;
class TabStrip;
class View;
class WebView;
}  // namespace kit

namespace test {

class ScreenDriver;

class WidgetDriver {
 public:
  explicit WidgetDriver(ScreenDriver& driver) : driver_(driver) {}

  // Drags the content up by `distance` points (down when negative) and lets go, staying
  // inside the content.
  bool scrollBy(const std::shared_ptr<kit::ScrollView>& scrollView, double distance);
  // Drags until the last row's bottom meets the bottom of the list and lets go.
  bool scrollToEnd(const std::shared_ptr<kit::ScrollView>& scrollView);

  // Turns wheel `component` to `row` and lets go (the picker asks its titles, then reports
  // the row).
  bool pick(const std::shared_ptr<kit::PickerView>& picker, int component, int row);
  // Taps the middle of star `star` (1 = the leftmost).
  bool tapStar(const std::shared_ptr<kit::StarRateView>& stars, int star);
  bool tapTab(const std::shared_ptr<kit::TabStrip>& strip, std::size_t index);
  bool tapSegment(const std::shared_ptr<kit::SegmentedControl>& control, std::size_t index);
  // Taps the link whose text is `textOrHref` where the page shows it (scrolling it into view
  // first), else follows `textOrHref` as the address written in a link.
  bool followLink(const std::shared_ptr<kit::WebView>& webView, const std::string& textOrHref);
  // Taps the link whose text is `text` where the page shows it, scrolled into view; false when
  // the page shows no such link.
  bool tapLink(const std::shared_ptr<kit::WebView>& webView, const std::string& text);

  // Whether `view` is on the driver's window with nothing above it in its tree hidden.
  bool isOnScreen(const std::shared_ptr<kit::View>& view) const;

 private:
  ScreenDriver& driver_;
};

}  // namespace test
