/*
 * Plays gestures on widgets for tests and reports whether each one took effect. A tap becomes a
 * point in the widget's own coordinates, converted to the window's and handed to the ScreenDriver,
 * while scrolling and picking call the widget directly and then pump the run loop. The gestures
 * refuse a widget that isOnScreen rejects, and code that reads geometry lays the window out first,
 * because bounds and offsets may otherwise be out of date.
 */
#include "WidgetDriver.h"

#include "ScreenDriver.h"
#include "kit/net/WebView.h"
#include "kit/ui/Button.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/StarRateView.h"
#include "kit/ui/TabStrip.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace test {

// Climbs from the view through its superviews, so one hidden or almost transparent ancestor is
// enough to fail. Position is not looked at: a view scrolled out of sight still passes.
bool WidgetDriver::isOnScreen(const std::shared_ptr<kit::View>& view) const {
  if (!view || view->window().get() != &driver_.window()) return false;
  for (auto at = view; at; at = at->superview()) {
    if (at->isHidden() || at->alpha() < 0.01) return false;
  }
  return true;
}

bool WidgetDriver::scrollBy(const std::shared_ptr<kit::ScrollView>& scrollView, double distance) {
  if (!isOnScreen(scrollView)) return false;
  driver_.window().layoutIfNeeded();
  if (!scrollView->beginDragging()) return false;
  const double now = scrollView->contentOffset().y;
  const double target = std::clamp(now + distance, scrollView->minimumContentOffset().y,
                                   scrollView->maximumContentOffset().y);
  // The finger moves against the offset: from offset 100 with distance 50 the target is 150, so
  // the drag is -50. Past an end the clamp shortens the drag.
  scrollView->dragBy(kit::Point{0, now - target});
  scrollView->endDragging();
  driver_.pump();
  return true;
}

bool WidgetDriver::scrollToEnd(const std::shared_ptr<kit::ScrollView>& scrollView) {
  if (!scrollView) return false;
  driver_.window().layoutIfNeeded();
  return scrollBy(scrollView, scrollView->maximumContentOffset().y - scrollView->contentOffset().y);
}

bool WidgetDriver::pick(const std::shared_ptr<kit::PickerView>& picker, int component, int row) {
  if (!isOnScreen(picker) || !picker->isUserInteractionEnabled()) return false;
  const bool picked = picker->pickRow(row, component);
  driver_.pump();
  return picked;
}

bool WidgetDriver::tapStar(const std::shared_ptr<kit::StarRateView>& stars, int star) {
  if (!isOnScreen(stars) || star < 1 || star > stars->numberOfStars()) return false;
  driver_.window().layoutIfNeeded();
  const kit::Rect b = stars->bounds();
  const double width = b.width() / stars->numberOfStars();
  // Stars count from 1, so half is taken off: with five stars over 100 points, star 3 is tapped at
  // 20 * 2.5 = 50.
  const kit::Point inStars{width * (star - 0.5), b.height() / 2};
  return driver_.tapAt(stars->convertPointToView(inStars, nullptr));
}

bool WidgetDriver::tapTab(const std::shared_ptr<kit::TabStrip>& strip, std::size_t index) {
  if (!isOnScreen(strip) || index >= strip->itemButtons().size()) return false;
  return driver_.tap(strip->itemButtons()[index]);
}

bool WidgetDriver::tapSegment(const std::shared_ptr<kit::SegmentedControl>& control, std::size_t index) {
  if (!isOnScreen(control) || index >= control->numberOfSegments()) return false;
  driver_.window().layoutIfNeeded();
  const kit::Rect b = control->bounds();
  const double width = b.width() / static_cast<double>(control->numberOfSegments());
  const kit::Point inControl{width * (static_cast<double>(index) + 0.5), b.height() / 2};
  return driver_.tapAt(control->convertPointToView(inControl, nullptr));
}

bool WidgetDriver::followLink(const std::shared_ptr<kit::WebView>& webView, const std::string& textOrHref) {
  if (!isOnScreen(webView)) return false;
  driver_.window().layoutIfNeeded();
  if (webView->pageLayout().linkNamed(textOrHref)) return tapLink(webView, textOrHref);
  // The page lays out no such link, so the text is looked up among the view's links; without a
  // match it is itself used as the address.
  std::string href = textOrHref;
  for (const auto& link : webView->links()) {
    if (link.text == textOrHref) {
      href = link.href;
      break;
    }
  }
  const bool asked = webView->followLink(href);
  driver_.pump();
  return asked;
}

bool WidgetDriver::tapLink(const std::shared_ptr<kit::WebView>& webView, const std::string& text) {
  if (!isOnScreen(webView)) return false;
  driver_.window().layoutIfNeeded();
  const auto* link = webView->pageLayout().linkNamed(text);
  if (!link) return false;
  const kit::Rect area = link->rect;
  // Bring the link into view as a finger scrolls the page.
  const auto scroll = webView->scrollView();
  const kit::Rect inScroll = webView->pageView()->convertRectToView(area, scroll.get());
  const kit::Rect visible = scroll->bounds();
  // Scrolls only when part of the link lies outside the visible area, aiming to centre it.
  if (inScroll.minY() < visible.minY() || inScroll.maxY() > visible.maxY()) {
    scrollBy(scroll, inScroll.midY() - visible.midY());
  }
  // Kept in page coordinates and converted only now, so the tap follows any scrolling done above.
  const kit::Point middle{area.midX(), area.midY()};
  return driver_.tapAt(webView->pageView()->convertPointToView(middle, nullptr));
}

}  // namespace test
