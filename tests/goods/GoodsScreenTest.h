#pragma once
// What the goods and checkout tests share: the screen-test fixture, quotes as the server
// sends them, and short ways to reach what a screen shows.
#include "goods/QuoteHandOver.h"
#include "goods/comfirmOrderViewController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "support/ScreenTest.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lz::test {

class GoodsScreenTest : public ScreenTest {
 protected:
  // One quoted line (an element of a group's `order`).
  static kit::Json quoteLine(int id, int goodsId, const char* name, const kit::Json& price, kit::Json number) {
    return {{"id", id},          {"goods_id", goodsId},       {"name", name},          {"goods_img", ""},
            {"user_price", price}, {"number", std::move(number)}, {"order_total_price", "0"}};
  }
  // A group (`prepay` or `common`) with its figures.
  static kit::Json quoteGroup(std::vector<kit::Json> lines, kit::Json goodsPrice, kit::Json number,
                              kit::Json totalPrice, kit::Json freight = 0) {
    return {{"order", kit::Json(std::move(lines))},
            {"order_goods_price", std::move(goodsPrice)},
            {"order_goods_number", std::move(number)},
            {"order_total_price", std::move(totalPrice)},
            {"freight_price", std::move(freight)}};
  }
  static kit::Json emptyGroup() { return quoteGroup({}, 0, 0, 0); }
  static kit::Json homeAddress(kit::Json id = 3) {
    return {{"id", std::move(id)},  {"name", "王芳"},       {"phone_number", "13800000001"}, {"province_name", "浙江省"},
            {"city_name", "杭州市"}, {"area_name", "西湖区"}, {"address", "文三路 1 号"}};
  }
  static kit::Json quote(kit::Json booked, kit::Json ordinary, kit::Json address = nullptr, bool freePostage = false) {
    kit::Json result = {{"free_postage", freePostage}, {"prepay", std::move(booked)}, {"common", std::move(ordinary)}};
    if (!address.is_null()) result["default_address"] = std::move(address);
    return result;
  }
  // An order of one ordinary line (goods 100.00) and one booked line (total 50.00).
  static kit::Json mixedQuote(kit::Json address = homeAddress()) {
    return quote(quoteGroup({quoteLine(31, 12, "预订面膜", "25", 2)}, "50", 2, "50.00"),
                 quoteGroup({quoteLine(21, 11, "面霜", "50", 2)}, "100", 2, "100"), std::move(address));
  }
  static kit::Json done(kit::Json result) { return {{"done", true}, {"result", std::move(result)}}; }
  static kit::Json refused(const char* message, kit::Json result = nullptr) {
    kit::Json body = {{"done", false}, {"error", {{"message", message}}}};
    if (!result.is_null()) body["result"] = std::move(result);
    return body;
  }

  // The confirmation the cart would push for `result` with `cartIds`, shown above a root.
  std::shared_ptr<comfirmOrderViewController> openConfirmation(const kit::Json& result,
                                                               const std::string& cartIds = "21,31",
                                                               bool firstOrder = false) {
    return open(QuoteHandOver::confirmation(result, cartIds, firstOrder));
  }

  static std::string imageName(const std::shared_ptr<kit::ImageView>& view) {
    return view && view->image() ? view->image()->name() : "";
  }
  static std::string imageName(const kit::ImagePtr& image) { return image ? image->name() : ""; }
  const std::vector<std::string>& opened() const { return kit::Application::sharedApplication().openedURLs(); }
};

}  // namespace lz::test
