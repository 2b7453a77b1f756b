/*
 * Taps a delete button on a small screen and checks what one road() request makes of the test
 * server's answer: progress text, messages, callbacks, guard and the life of the screen. A test
 * scripts the reply first, opens the screen, sets the switches it wants and then taps. The
 * button's action reads those switches, and its callbacks write what they saw into a list on the
 * screen that the test compares. Some tests hold the reply on the server so that they can act
 * while the request is still running.
 */
#include "screen/Road.h"

#include "api/PaymentRequests.h"
#include "kit/ui/Button.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"
#include "screen/ProgressHUD.h"
#include "screen/ReplyGeneration.h"
#include "support/ScreenTest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lz::test {
namespace {

// A screen with one guarded action that removes a bank card, and a record of what its
// callbacks saw.
class CardRemovalScreen : public BaseViewController {
 public:
  void viewDidLoad() override {
    BaseViewController::viewDidLoad();
    button_->setTitle("删除");
    button_->setFrame(kit::Rect(20, 100, 200, 44));
    button_->addTarget(this, &CardRemovalScreen::remove, kit::ControlEvent::TouchUpInside);
    view()->addSubview(button_);
  }

  // Builds a new request on each tap, so the switches are read at that moment and a test may set
  // them after the screen has opened. Optional steps are added only when asked for, because their
  // presence changes the outcome.
  void remove() {
    auto sending = road(*this, std::make_shared<DeleteBankCardApi>("42"))
                       .progress("删除中...")
                       .guardedBy(removeGuard_)
                       .onDone([](CardRemovalScreen& self, DeleteBankCardApi& api) {
                         // The id is read back from the request handed to the callback, so "done
                         // 42" shows that the screen got its own request and not just some answer.
                         self.seen_.push_back("done " + api.field("bankId"));
                       });
    // With this step present the screen takes the refusal itself and no message is shown; without
    // it the server's text is.
    if (refusedHere_) {
      sending.onRefused([](CardRemovalScreen& self, DeleteBankCardApi& api) {
        self.seen_.push_back("refused " + api.errorMsg().value_or("-"));
      });
    }
    // An empty text leaves the general failure message in place, as the plain "failed exchange"
    // case expects.
    if (!failureText_.empty()) sending.failureMessage(failureText_);
    // The step is looked up through self when the callback runs, not copied here, so missStep_
    // must still be set when the reply comes.
    if (missStep_) sending.onMiss([](CardRemovalScreen& self) { self.missStep_(self); });
    // start() tells whether the request went out; a tap refused by the busy guard adds false.
    sent_.push_back(sending.start());
  }

  std::shared_ptr<kit::Button> button_ = std::make_shared<kit::Button>();
  InFlightGuard removeGuard_;
  bool refusedHere_ = false;
  std::string failureText_;
  std::function<void(CardRemovalScreen&)> missStep_;
  std::vector<std::string> seen_;
  std::vector<bool> sent_;
};

class RoadTest : public ScreenTest {
 protected:
  std::shared_ptr<CardRemovalScreen> openScreen() { return open(std::make_shared<CardRemovalScreen>()); }
};

TEST_F(RoadTest, TheProgressTextShowsUntilTheReplyAndTheScreenGetsItsOwnRequest) {
  reply("POST", "userBank/del", kit::Json{{"done", true}});
  auto screen = openScreen();
  // The ASSERTs return only from this lambda, so the checks below still run after a failed tap.
  EXPECT_EQ(progressWhile([&] {
              ASSERT_TRUE(driver_.tap("删除"));
              ASSERT_TRUE(server_.waitForRequests(1));
            }),
            "删除中...");
  EXPECT_EQ(driver_.progressText(), std::nullopt);
  EXPECT_EQ(screen->seen_, std::vector<std::string>{"done 42"});
  ASSERT_EQ(requestsTo("userBank/del").size(), 1u);
  EXPECT_EQ(requestsTo("userBank/del")[0].formValue("id"), "42");
  EXPECT_TRUE(driver_.messages().empty());
}

TEST_F(RoadTest, RefusalsAndFailuresAreToldUnlessTheScreenTakesThem) {
  struct Case {
    const char* name;
    int status;
    kit::Json body;
    bool refusedHere;
    std::string failureText;
    std::vector<std::string> seen;
    std::vector<std::string> messages;
  };
  const kit::Json refusal = {{"done", false}, {"error", {{"message", "银行卡不存在"}}}};
  const Case cases[] = {
      {"refusal", 200, refusal, false, "", {}, {"银行卡不存在"}},
      {"refusal without a message", 200, {{"done", false}}, false, "", {}, {}},  // an empty box
      {"refusal taken by the screen", 200, refusal, true, "", {"refused 银行卡不存在"}, {}},
      {"failed exchange", 500, refusal, false, "", {}, {"网络出错了"}},
      {"failed exchange, the screen's own text", 500, refusal, false, "网络出错了！", {}, {"网络出错了！"}},
      {"reply that is not JSON", 200, "<html>", false, "", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A string body marks the case whose reply must not parse: it is sent raw as text/html, while
    // the others go out as JSON with their status.
    if (c.body.is_string()) {
      reply("POST", "userBank/del", TestServer::Reply{c.status, "text/html", c.body.get<std::string>()});
    } else {
      server_.replyJson("POST", apiPrefix_ + "userBank/del", c.body, c.status);
    }
    // Each case gets its own screen, so seen_ starts empty and the switches of the case before are
    // gone.
    auto screen = openScreen();
    screen->refusedHere_ = c.refusedHere;
    screen->failureText_ = c.failureText;
    ASSERT_TRUE(driver_.tap("删除"));
    settle();
    EXPECT_EQ(screen->seen_, c.seen);
    EXPECT_EQ(driver_.messages(), c.messages);
    EXPECT_EQ(driver_.progressText(), std::nullopt);
    driver_.advance(5);  // the message views fade
  }
}

TEST_F(RoadTest, TheMissStepRunsAfterTheMessageOfARefusalOrAFailure) {
  struct Case {
    const char* name;
    int status;
    kit::Json body;
    bool refusedHere;
    std::vector<std::string> seen;
  };
  const kit::Json refusal = {{"done", false}, {"error", {{"message", "银行卡不存在"}}}};
  const Case cases[] = {
      {"refusal", 200, refusal, false, {"miss after 银行卡不存在"}},
      {"failed exchange", 500, refusal, false, {"miss after 网络出错了"}},
      {"refusal taken by the screen", 200, refusal, true, {"refused 银行卡不存在", "miss after nothing"}},
      {"done", 200, {{"done", true}}, false, {"done 42"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.replyJson("POST", apiPrefix_ + "userBank/del", c.body, c.status);
    auto screen = openScreen();
    screen->refusedHere_ = c.refusedHere;
    // Reads the messages at the very moment the step runs, which is how the order is proved: "miss
    // after 网络出错了" can only be recorded if the text was already up.
    screen->missStep_ = [this](CardRemovalScreen& self) {
      const auto shown = driver_.messages();
      // back() on an empty vector is undefined, and the list is empty when the screen took the
      // refusal itself, hence "nothing".
      self.seen_.push_back("miss after " + (shown.empty() ? std::string("nothing") : shown.back()));
    };
    ASSERT_TRUE(driver_.tap("删除"));
    settle();
    EXPECT_EQ(screen->seen_, c.seen);
    driver_.advance(5);  // the message views fade
  }
}

// The overlay cannot stop a second tap: another request's reply may hide it first.
TEST_F(RoadTest, AGuardedActionIsSentOnceWhileItsRequestRuns) {
  replyHeld("POST", "userBank/del", kit::Json{{"done", true}});
  auto screen = openScreen();
  tapTwiceWhileTheReplyIsHeld(
      "userBank/del", [&] { ASSERT_TRUE(driver_.tap("删除")); },
      [&] {
        ASSERT_TRUE(driver_.tap("删除"));
        ASSERT_TRUE(driver_.tap("删除"));
      });
  // The first tap sent the request; the two made while its reply was held were turned away by the
  // guard.
  EXPECT_EQ(screen->sent_, (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(screen->removeGuard_.busy());
  releaseHeldAndSettle();
  // Counted again after the release, since a tap that had merely been queued would show up only
  // now as a second request.
  EXPECT_EQ(requestsTo("userBank/del").size(), 1u);
  EXPECT_FALSE(screen->removeGuard_.busy());

  reply("POST", "userBank/del", kit::Json{{"done", true}});  // answered at once now
  ASSERT_TRUE(driver_.tap("删除"));  // answered: the action sends again
  settle();
  EXPECT_EQ(requestsTo("userBank/del").size(), 2u);
  EXPECT_EQ(screen->seen_, (std::vector<std::string>{"done 42", "done 42"}));
}

TEST_F(RoadTest, AFailedExchangeFreesTheGuardToo) {
  // The body says done, so it is the status 502 alone that makes this a failed exchange.
  server_.replyJson("POST", apiPrefix_ + "userBank/del", {{"done", true}}, 502);
  auto screen = openScreen();
  ASSERT_TRUE(driver_.tap("删除"));
  settle();
  EXPECT_FALSE(screen->removeGuard_.busy());
  ASSERT_TRUE(driver_.tap("删除"));
  settle();
  // Two requests show that the second tap really went out, which a guard still busy after the
  // failure would have prevented.
  EXPECT_EQ(requestsTo("userBank/del").size(), 2u);
}

TEST_F(RoadTest, TheScreenLivesUntilItsReplyAndGoesAfterIt) {
  reply("POST", "userBank/del", kit::Json{{"done", true}});
  auto screen = openScreen();
  // A weak pointer watches the screen without keeping it alive itself.
  std::weak_ptr<CardRemovalScreen> watched = screen;
  // Held before the tap, so the reply cannot arrive while the screen is being taken down.
  server_.hold();
  ASSERT_TRUE(driver_.tap("删除"));
  ASSERT_TRUE(server_.waitForRequests(1));
  navigation_->popViewControllerAnimated(false);
  driver_.pump();
  // The pop took the screen off the navigation stack and this drops the test's own pointer, so
  // what still keeps the screen must belong to the running request.
  screen.reset();
  EXPECT_FALSE(watched.expired()) << "the request's callbacks keep the screen";
  server_.releaseAll();
  settle();
  EXPECT_TRUE(watched.expired());
}

TEST_F(RoadTest, AReplyNoLongerWantedIsDroppedButLetsGoOfTheOverlayAndTheGuard) {
  reply("POST", "userBank/del", kit::Json{{"done", false}, {"error", {{"message", "旧的"}}}});
  auto screen = openScreen();
  ReplyGeneration generation;
  InFlightGuard guard;
  bool answered = false;
  server_.hold();
  ASSERT_TRUE(road(*screen, std::make_shared<DeleteBankCardApi>("1"))
                  .progress("删除中...")
                  .guardedBy(guard)
                  .onlyWhile(generation.latest())
                  .afterAnswer([&](CardRemovalScreen&) { answered = true; })
                  .start());
  ASSERT_TRUE(server_.waitForRequests(1));
  // Comes after the request has reached the server and before its reply is let go, so the answer
  // meets a condition that has turned false on the way.
  generation.invalidate();
  server_.releaseAll();
  settle();
  EXPECT_FALSE(answered);
  EXPECT_TRUE(driver_.messages().empty()) << "a dropped refusal is not told";
  EXPECT_EQ(driver_.progressText(), std::nullopt);
  // Dropping a reply skips the callbacks but not the release; a guard left busy would refuse every
  // later start of the action.
  EXPECT_FALSE(guard.busy());
}

TEST_F(RoadTest, OnlyTheLatestAskOfAGenerationIsWanted) {
  ReplyGeneration generation;
  // latest() hands out a condition that holds until the next latest() or invalidate(): first turns
  // false once second is taken, and second turns false at the end.
  auto first = generation.latest();
  EXPECT_TRUE(first());
  auto second = generation.latest();
  EXPECT_FALSE(first());
  EXPECT_TRUE(second());
  generation.invalidate();
  EXPECT_FALSE(second());
}

}  // namespace
}  // namespace lz::test
