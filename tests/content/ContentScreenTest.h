#pragma once
// What the content and profile screens' tests share: the common screen-test fixture, reply
// bodies, records of the content lists, settings of their own, and the lists as a person
// pulls them.
#include "app/AppSettings.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Value.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/RefreshFooter.h"
#include "kit/ui/RefreshHeader.h"
#include "kit/ui/TableView.h"
#include "support/ScreenTest.h"
#include "support/WidgetDriver.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz::test {

class ContentScreenTest : public ScreenTest {
 protected:
  using Texts = std::vector<std::string>;

  // Settings from these environment values alone (no settings file).
  void useSettings(const std::map<std::string, std::string>& values) { environment_.useSettings(values); }

  static kit::Json done(kit::Json result) { return {{"done", true}, {"result", std::move(result)}}; }
  static kit::Json refused(const std::string& message) {
    return {{"done", false}, {"error", {{"message", message}}}};
  }
  static kit::Json page(kit::Json rows) { return done({{"data", std::move(rows)}}); }
  static TestServer::Reply failing() { return TestServer::Reply{500, "application/json", "{}", 0}; }
  static TestServer::Reply answer(const kit::Json& body, double delaySeconds = 0) {
    return TestServer::Reply{200, "application/json", body.dump(), delaySeconds};
  }

  // `count` records whose title is "<name>-<n>", n from 1, with ids from `firstId`.
  static kit::Json records(const std::string& name, int count, long firstId = 1) {
    kit::Json rows = kit::Json::array();
    for (int n = 1; n <= count; ++n) {
      rows.push_back({{"id", firstId + n - 1}, {"title", name + "-" + std::to_string(n)}});
    }
    return rows;
  }

  static std::string queryOf(const TestServer::Request& request, const char* key) {
    return request.queryValue(key).value_or("-");
  }

  static bool footerShown(const kit::ScrollView& list) {
    auto footer = kit::RefreshFooter::of(list);
    return footer && !footer->isHidden();
  }
  static bool refreshing(const kit::ScrollView& list) {
    auto header = kit::RefreshHeader::of(list);
    auto footer = kit::RefreshFooter::of(list);
    return (header && header->isRefreshing()) || (footer && footer->isRefreshing());
  }

  // Pushes `screen` above a plain root without waiting for its loads (the server may be held).
  template <class Screen>
  std::shared_ptr<Screen> pushNow(std::shared_ptr<Screen> screen) {
    navigation_ = std::make_shared<kit::NavigationController>(std::make_shared<BaseViewController>());
    driver_.show(navigation_);
    navigation_->pushViewController(screen, false);
    driver_.pump();
    return screen;
  }

  // A person pulls the list down / up past its end, and the loads run.
  void pullDown(const std::shared_ptr<kit::ScrollView>& list) {
    ASSERT_TRUE(driver_.pullDown(list));
    settle();
  }
  void pullUp(const std::shared_ptr<kit::ScrollView>& list) {
    ASSERT_TRUE(driver_.pullUp(list));
    settle();
  }

  std::shared_ptr<kit::TableViewCell> rowOf(const std::shared_ptr<kit::TableView>& table, long row, long section = 0) {
    driver_.pump();
    return table->cellForRowAtIndexPath(kit::IndexPath::forRow(row, section));
  }
  std::shared_ptr<kit::CollectionViewCell> itemOf(const std::shared_ptr<kit::CollectionView>& grid, long item) {
    driver_.pump();
    return grid->cellForItemAtIndexPath(kit::IndexPath::forItem(item, 0));
  }

  ::test::WidgetDriver widgets_{driver_};
};

}  // namespace lz::test
