#pragma once
// What the goods and money journeys share: a goods put into the cart from the catalogue, the
// cart checked out, the consignee address and the courier chosen on the order confirmation,
// the order paid on the balance-payment sheet, and what the server holds of carts and orders.
#include "JourneyTest.h"
#include "goods/GoodsDetailViewController.h"
#include "goods/GoodsViewController.h"
#include "goods/SelectSizeView.h"
#include "goods/ShopCartCollectionViewCell.h"
#include "goods/ShopCartViewController.h"
#include "goods/comfirmOrderViewController.h"
#include "kit/foundation/Value.h"
#include "kit/ui/CollectionView.h"
#include "payment/CorePasswordView.h"
#include "payment/PayPasswordView.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace lz::test {

class ShoppingJourneyTest : public JourneyTest {
 protected:
  // From the home tile "购物产品": the brand, the goods, its size and quantity on
  // the sheet, "加入购物车". Leaves the goods detail shown.
  std::shared_ptr<GoodsDetailViewController> addFromCatalogue(const std::string& brand, const std::string& goods,
                                                              const std::string& size, int pieces) {
    openHomeTile("购物产品");
    EXPECT_TRUE(driver_.topScreenAs<GoodsViewController>()) << "no catalogue";
    EXPECT_TRUE(driver_.tap("全部品牌"));
    driver_.pump();
    EXPECT_TRUE(driver_.tap(brand)) << "no brand " << brand;
    settle();
    if (auto catalogue = driver_.topScreenAs<GoodsViewController>()) {
      EXPECT_FALSE(catalogue->goodsList().empty());
      for (const auto& row : catalogue->goodsList()) {
        EXPECT_EQ(kit::value::description(kit::field(row, "category_name")), brand) << "the brand's goods only";
      }
    }
    EXPECT_TRUE(driver_.tap(goods)) << "no goods " << goods;
    settle();
    auto detail = driver_.topScreenAs<GoodsDetailViewController>();
    if (!detail) return nullptr;
    driver_.tap(detail->addCartButton());
    driver_.advance(GoodsDetailViewController::kSheetDuration);
    auto sheet = detail->selectSizeView();
    EXPECT_TRUE(driver_.tap(size)) << "no size " << size;
    for (int piece = 1; piece < pieces; ++piece) driver_.tap(sheet->addGoodsButton());
    EXPECT_TRUE(driver_.tap(sheet->addCartButton()));
    settle();
    driver_.advance(GoodsDetailViewController::kSheetDuration);
    return detail;
  }

  // On the cart: selects every line by its mark.
  void chooseEveryLine(ShopCartViewController& cart) {
    auto list = cart.shopCartCollectionView();
    for (long item = 0; item < list->numberOfItemsInSection(0); ++item) {
      auto line = std::dynamic_pointer_cast<ShopCartCollectionViewCell>(
          list->cellForItemAtIndexPath(kit::IndexPath::forItem(item, 0)));
      EXPECT_TRUE(line && driver_.tap(line->selectButton())) << "line " << item;
    }
  }
  // On the cart: selects every line and checks them out. Leaves the order confirmation shown.
  std::shared_ptr<comfirmOrderViewController> checkOutEveryLine(ShopCartViewController& cart) {
    chooseEveryLine(cart);
    EXPECT_TRUE(driver_.tap("去 结 算"));
    settle();
    return driver_.topScreenAs<comfirmOrderViewController>();
  }

  // On the order confirmation: the courier picker and the template of that name in it.
  void chooseCourier(comfirmOrderViewController& confirmation, const std::string& templateName) {
    ASSERT_TRUE(driver_.tap(confirmation.shippingView()));
    settle();
    ASSERT_TRUE(driver_.tap(templateName)) << "no courier " << templateName;
    settle();
  }

  // On the order confirmation: "提交订单", the pay password on the sheet, "确认支付".
  void payOnSheet(comfirmOrderViewController& confirmation, const std::string& payPassword) {
    ASSERT_TRUE(driver_.tap("提交订单"));
    settle();
    driver_.advance(PayPasswordView::kSlideDuration);
    driver_.type(confirmation.payPasswordView()->codePasswordView()->tf(), payPassword);
    confirmAgainOnSheet();
  }
  void confirmAgainOnSheet() {
    ASSERT_TRUE(driver_.tap("确认支付"));
    settle();
  }

  std::vector<SampleCartLine> cartOf(long long agentId) {
    return sample().inspect([agentId](SampleState& state) {
      std::vector<SampleCartLine> lines;
      std::copy_if(state.cartLines.begin(), state.cartLines.end(), std::back_inserter(lines),
                   [agentId](const SampleCartLine& line) { return line.agentId == agentId; });
      return lines;
    });
  }

  // The agent's orders on the server, in the order they were placed.
  std::vector<SampleOrder> ordersOf(long long buyerId) {
    return sample().inspect([buyerId](SampleState& state) {
      std::vector<SampleOrder> found;
      std::copy_if(state.orders.begin(), state.orders.end(), std::back_inserter(found),
                   [buyerId](const SampleOrder& order) { return order.buyerId == buyerId; });
      std::stable_sort(found.begin(), found.end(),
                       [](const SampleOrder& a, const SampleOrder& b) { return a.createdAt < b.createdAt; });
      return found;
    });
  }

  long long stockOfGoods(long long goodsId) {
    return sample().inspect([goodsId](SampleState& state) { return state.findGoods(goodsId)->stock; });
  }
};

}  // namespace lz::test
