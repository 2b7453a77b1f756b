#pragma once
// What the team and stock screens' tests share: the common screen-test fixture, a phone clock
// set to a given day, reply bodies, and the year-month picker as a person uses it.
#include "kit/foundation/Clock.h"
#include "kit/foundation/Dates.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/RefreshFooter.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/TableView.h"
#include "support/ScreenTest.h"
#include "team/SelectedMonthView.h"

#include <memory>
#include <string>

namespace lz::test {

class TeamScreenTest : public ScreenTest {
 protected:
  // The phone's clock at noon of that day, in its own zone.
  static void setToday(const std::string& day) {
    kit::Clock::setManualTime(*kit::dates::parse(day + " 12:00:00", kit::dates::kDateTime));
  }

  static kit::Json done(kit::Json result) { return {{"done", true}, {"result", std::move(result)}}; }
  static kit::Json refused(const std::string& message) {
    return {{"done", false}, {"error", {{"message", message}}}};
  }
  static kit::Json page(kit::Json rows) { return done({{"data", std::move(rows)}}); }
  static TestServer::Reply failing() { return TestServer::Reply{500, "application/json", "{}", 0}; }

  // The picker on screen, if any.
  std::shared_ptr<SelectedMonthView> shownPicker() const { return driver_.findFirst<SelectedMonthView>(); }

  // Opens the picker with `opener`'s tap, steps to `year` with the arrows and taps the month.
  void pickMonth(const std::shared_ptr<kit::View>& opener, long year, long month) {
    ASSERT_TRUE(driver_.tap(opener));
    auto picker = shownPicker();
    ASSERT_TRUE(picker);
    while (picker->currentSelectedYear() > year) ASSERT_TRUE(driver_.tap(picker->leftButton()));
    while (picker->currentSelectedYear() < year) ASSERT_TRUE(driver_.tap(picker->rightButton()));
    ASSERT_TRUE(driver_.tap(kit::format("%ld年%ld月", year, month)));
    driver_.advance(SelectedMonthView::kHideDuration);
  }

  static std::string queryOf(const TestServer::Request& request, const char* key) {
    return request.queryValue(key).value_or("-");
  }
};

}  // namespace lz::test
