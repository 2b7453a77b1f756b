#pragma once
// What the order screens' tests share: the common screen fixture with a logged-in agent,
// order records as the list replies carry them, page and counter replies, and readers for
// the rows a list shows.
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "orders/OrderRowCell.h"
#include "orders/OrderTabsViewController.h"
#include "support/ScreenTest.h"

#include <memory>
#include <string>
#include <vector>

namespace lz::test {

class OrderScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    logIn();
  }

  static void logIn() { SessionStore::shared().setUserId(kit::Json("7")); }
  static void logOut() { SessionStore::shared().setUserId(std::nullopt); }

  // An order of a list reply: id, number "SN<id>", state and its text, the totals, and
  // `lines` goods lines; `extra` keys are added as given.
  static kit::Json order(const std::string& id, kit::Json status, int lines = 1, kit::Json extra = kit::Json::object()) {
    kit::Json goods = kit::Json::array();
    for (int line = 0; line < lines; ++line) {
      goods.push_back({{"goods_id", 100 + line},
                       {"goods_name", "商品" + std::to_string(line)},
                       {"goods_number", 2},
                       {"goods_price", "64"},
                       {"goods_img", ""},
                       {"category_name", "岚芷"}});
    }
    kit::Json record{{"id", id},
                     {"order_sn", "SN" + id},
                     {"status", std::move(status)},
                     {"status_text", "状态" + id},
                     {"goods_number", 3},
                     {"order_price", "128"},
                     {"freight_price", "10"},
                     {"created_at", "2016-05-01 10:00:00"},
                     {"order_goods", goods}};
    for (const auto& [key, value] : extra.items()) record[key] = value;
    return record;
  }

  static kit::Json page(const kit::Json& orders) {
    return kit::Json{{"done", true}, {"result", {{"data", orders}}}};
  }
  static kit::Json done(kit::Json result = kit::Json()) {
    kit::Json body{{"done", true}};
    if (!result.is_null()) body["result"] = std::move(result);
    return body;
  }
  static kit::Json refused(const std::string& message) {
    return kit::Json{{"done", false}, {"error", {{"message", message}}}};
  }
  static TestServer::Reply brokenReply() { return TestServer::Reply{500, "application/json", "{}", 0}; }

  // Counters of one kind: all nine keys with the given values (others 0).
  static kit::Json counters(kit::Json values = kit::Json::object()) {
    kit::Json result = kit::Json::object();
    for (const char* key : {"all", "cancel", "not_payment", "payment", "delivery", "return_goods", "audit", "done",
                            "agent"}) {
      result[key] = values.contains(key) ? values[key] : kit::Json(0);
    }
    return result;
  }

  // The status and page of each request to a list path, as "status/page".
  std::vector<std::string> askedPages(const std::string& path) const {
    std::vector<std::string> asked;
    for (const auto& request : requestsTo(path)) {
      asked.push_back(request.queryValue("status").value_or("?") + "/" + request.queryValue("page").value_or("?"));
    }
    return asked;
  }

  static std::vector<std::string> shownIds(const OrderTabsViewController& screen) {
    std::vector<std::string> ids;
    for (const auto& order : screen.orderArray()) ids.push_back(order.orderId);
    return ids;
  }

  template <class Cell>
  static std::shared_ptr<Cell> rowCell(OrderTabsViewController& screen, long row) {
    screen.orderTableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<Cell>(screen.orderTableView()->cellForRowAtIndexPath(kit::IndexPath{0, row}));
  }

  // What a row button shows: its title, or "-" when hidden.
  static std::string buttonShown(const std::shared_ptr<kit::Button>& button) {
    if (!button || button->isHidden()) return "-";
    return button->titleForState(kit::ControlState::Normal);
  }

  static void postRefresh(const void* object = nullptr) {
    kit::NotificationCenter::defaultCenter().post("refreshOrderData", object);
  }
};

}  // namespace lz::test
