/*
 * Drives the bank card list screen and the card detail screen against canned server replies. A
 * test queues a reply for "userBank", opens the list, taps through it, then checks the cards held,
 * the requests sent and the last message. The list loads when it appears and again when it
 * reappears, so a reply has to be queued before either happens. A tap on a card takes one of two
 * paths: in select mode the card goes to the delegate and the list closes, otherwise the card's
 * detail opens.
 */
#include "PaymentScreenTest.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/NavigationItem.h"
#include "payment/AddBankCardViewController.h"
#include "payment/BankCollectionViewCell.h"
#include "payment/GetBankCardViewController.h"
#include "payment/GetBankDetailViewController.h"

#include <string>
#include <vector>

namespace lz::test {
namespace {

// Only the id and the number vary, so comparing whole cards tells one from another by these two
// fields alone.
kit::Json bankCard(int id, const char* number) {
  return {{"id", id}, {"card_number", number}, {"bank_logo", "https://img.example/icbc.png"},
          {"bank_name", "工商银行"}, {"bank_branch", "杭州支行"}};
}

// Takes the card picked in select mode, when it says it takes picks.
class PickedCards : public GetBankCardViewControllerDelegate {
 public:
  explicit PickedCards(bool responds) : responds_(responds) {}
  void selectBankCard(const kit::Json& card) override { picked.push_back(card); }
  // The answer is fixed at construction, so one class plays both a delegate that accepts picks and
  // one that declines them.
  bool respondsToSelectBankCard() const override { return responds_; }
  std::vector<kit::Json> picked;

 private:
  bool responds_;
};

class BankCardTest : public PaymentScreenTest {
 protected:
  // Wraps the cards in the envelope of a successful reply. Cases that need a refusal or a result
  // of the wrong shape call reply() themselves.
  void replyCards(const kit::Json& result) { reply("GET", "userBank", {{"done", true}, {"result", result}}); }
  std::vector<std::string> shownNumbers(const GetBankCardViewController& screen) const {
    std::vector<std::string> numbers;
    // A card without a number shows up as "?", so it fails the comparison visibly instead of being
    // dropped from the list.
    for (const auto& card : screen.bankArray()) numbers.push_back(card.value("card_number", "?"));
    return numbers;
  }
  void tapCard(const std::shared_ptr<GetBankCardViewController>& screen, long index) {
    auto cell = screen->bankCollectionView()->cellForItemAtIndexPath(kit::IndexPath::forItem(index, 0));
    // A failed ASSERT here leaves only this helper; the calling test runs on and fails at its own
    // checks.
    ASSERT_TRUE(cell);
    driver_.tap(cell);
    driver_.pump();
  }
};

TEST_F(BankCardTest, TheCardsLoadOnEveryAppearanceAndShowAsSent) {
  replyCards(kit::Json::array({bankCard(7, "6222 **** **** 0001"), bankCard(8, "6222020200112233")}));
  auto screen = open<GetBankCardViewController>();
  EXPECT_EQ(screen->title(), "我的银行卡");
  EXPECT_EQ(requestsTo("userBank")[0].queryValue("token"), kToken);
  EXPECT_EQ(shownNumbers(*screen), (std::vector<std::string>{"6222 **** **** 0001", "6222020200112233"}));
  EXPECT_TRUE(driver_.isShown("6222 **** **** 0001"));
  EXPECT_TRUE(driver_.isShown("杭州支行"));
  auto cell = std::dynamic_pointer_cast<BankCollectionViewCell>(
      screen->bankCollectionView()->cellForItemAtIndexPath(kit::IndexPath::forItem(0, 0)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->frame().size, (kit::Size{335, 150}));
  EXPECT_EQ(cell->backgroundColor(), kit::Color::rgb(197, 81, 84));

  struct Case {
    const char* name;
    kit::Json reply;
    std::vector<std::string> numbers;
    std::string message;
  };
  // The cases share one screen and run in order, each starting from the cards the one before left.
  // The first two must leave the two opening cards alone: one sends an object where a list
  // belongs, the other is refused. The empty list does replace them, so it has to come last.
  const Case cases[] = {
      {"no list keeps the cards", {{"done", true}, {"result", {{"id", 1}}}}, {"6222 **** **** 0001", "6222020200112233"}, ""},
      {"a refusal keeps them", {{"done", false}, {"error", {{"message", "无权查看"}}}}, {"6222 **** **** 0001", "6222020200112233"}, "无权查看"},
      {"an empty list", {{"done", true}, {"result", kit::Json::array()}}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reply("GET", "userBank", c.reply);
    driver_.tapRightBarItem();  // to the binding and back: the list appears again
    ASSERT_TRUE(driver_.topScreenAs<AddBankCardViewController>());
    driver_.tapBack();
    settle();
    EXPECT_EQ(shownNumbers(*screen), c.numbers);
    EXPECT_EQ(lastMessage(), c.message);
    // The refusal shows a message and the case after it expects none, so time moves on between
    // cases.
    driver_.advance(5);
  }
}

TEST_F(BankCardTest, InSelectModeATapHandsTheCardOverAndCloses) {
  replyCards(kit::Json::array({bankCard(7, "0001"), bankCard(8, "0002")}));
  auto silent = std::make_shared<PickedCards>(false);
  auto screen = std::make_shared<GetBankCardViewController>();
  screen->setIsSelected(true);
  screen->setDelegate(silent);
  open(screen);
  tapCard(screen, 1);
  // The screen must survive this tap, since the second half of the test taps the same list with
  // another delegate.
  EXPECT_EQ(driver_.topScreen(), screen) << "a delegate that takes no picks: nothing happens";
  EXPECT_TRUE(silent->picked.empty());

  auto picking = std::make_shared<PickedCards>(true);
  screen->setDelegate(picking);
  tapCard(screen, 1);
  ASSERT_EQ(picking->picked.size(), 1u);
  EXPECT_EQ(picking->picked[0], bankCard(8, "0002"));
  EXPECT_EQ(driver_.navigationStack().size(), 1u);
}

TEST_F(BankCardTest, ACardOpensItsDetailWhoseRemovalIsSentOnce) {
  replyCards(kit::Json::array({bankCard(7, "6222 0001")}));
  auto list = open<GetBankCardViewController>();
  tapCard(list, 0);
  auto detail = driver_.topScreenAs<GetBankDetailViewController>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->dict(), bankCard(7, "6222 0001"));
  EXPECT_EQ(detail->bankNoLabel()->text(), "6222 0001");
  EXPECT_EQ(detail->bankNameLabel()->text(), "工商银行");

  // Two ways to fail, two sources for the message: a refusal shows the server's own words, while a
  // status of 500 shows the general network message. Neither closes the detail, so the button can
  // be tapped again.
  reply("POST", "userBank/del", {{"done", false}, {"error", {{"message", "有未完成的提现"}}}});
  driver_.tap("删 除");
  settle();
  EXPECT_EQ(lastMessage(), "有未完成的提现");
  reply("POST", "userBank/del", TestServer::Reply{500, "application/json", "{}", 0});
  driver_.tap("删 除");
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_EQ(driver_.topScreen(), detail);

  // Drops the two failed removals, so the count of one below covers only the double tap.
  server_.clearRequests();
  replyHeld("POST", "userBank/del", {{"done", true}});
  // Queued before the removal is released, because the list asks for its cards as soon as the
  // detail closes.
  replyCards(kit::Json::array());
  tapTwiceWhileTheReplyIsHeld("userBank/del", [&] {
    driver_.tap("删 除");
    EXPECT_FALSE(driver_.progressText()) << "no progress text";
  });
  releaseHeldAndSettle();
  auto removals = requestsTo("userBank/del");
  ASSERT_EQ(removals.size(), 1u);
  EXPECT_EQ(sorted(removals[0].form), (TestServer::Pairs{{"id", "7"}, {"token", kToken}}));
  EXPECT_EQ(lastMessage(), "删除成功！");
  EXPECT_EQ(driver_.topScreen(), list);
  EXPECT_TRUE(list->bankArray().empty()) << "the list loaded again as it reappeared";
}

}  // namespace
}  // namespace lz::test
