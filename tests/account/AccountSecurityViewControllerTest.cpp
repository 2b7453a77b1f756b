/*
 * Checks that the security screen's two rows open their password screens and that going back
 * returns to the same screen object.
 */
#include "account/AccountSecurityViewController.h"

#include "AccountScreenTest.h"
#include "account/UpdatePasswordViewController.h"
#include "payment/UpdatePayPasswordViewController.h"

namespace lz::test {
namespace {

using AccountSecurityViewControllerTest = AccountScreenTest;

TEST_F(AccountSecurityViewControllerTest, EachRowOpensItsScreenWhereverItIsTapped) {
  auto screen = open<AccountSecurityViewController>();
  EXPECT_EQ(screen->navigationItem()->title(), "账户安全");
  EXPECT_DOUBLE_EQ(screen->loginPsdView()->frame().y(), 20);
  EXPECT_DOUBLE_EQ(screen->payPsdView()->frame().y(), 65);

  // The right end of the row, away from its title and arrow.
  auto rowEnd = [&](const std::shared_ptr<kit::View>& row) {
    // A null target converts to window coordinates, which tapAt() takes; a row ending at x 375 is
    // tapped at 315.
    auto r = row->convertRectToView(row->bounds(), nullptr);
    return kit::Point{r.maxX() - 60, r.midY()};
  };
  ASSERT_TRUE(driver_.tapAt(rowEnd(screen->loginPsdView())));
  EXPECT_TRUE(driver_.topScreenAs<UpdatePasswordViewController>());
  driver_.tapBack();
  // This tap goes by the row's title, where the first went to an empty part of its row.
  ASSERT_TRUE(driver_.tap("修改支付密码"));
  EXPECT_TRUE(driver_.topScreenAs<UpdatePayPasswordViewController>());
  driver_.tapBack();
  EXPECT_EQ(driver_.topScreen(), screen);
}

}  // namespace
}  // namespace lz::test
