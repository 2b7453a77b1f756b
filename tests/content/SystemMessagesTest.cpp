/*
 * Drives the system message list and its detail screen against scripted replies, and checks both
 * what is drawn and which requests went out. Replies are registered before a screen opens, because
 * opening it already asks for page one. A tap on a row posts the read mark and opens the detail at
 * once; the confirmation, when it comes, changes the status held in the list screen's own data.
 * Small helpers turn the recorded requests into lists of pages or ids, so one comparison covers
 * both number and order.
 */
#include "ContentScreenTest.h"
#include "content/SystemMessageCell.h"
#include "content/SystemMessageDetailVC.h"
#include "content/SystemMessageListVC.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace lz::test {
namespace {

class SystemMessagesTest : public ContentScreenTest {
 protected:
  static kit::Json message(long id, const std::string& status, const std::string& type = "system") {
    return {{"id", id},
            {"title", "标题" + std::to_string(id)},
            {"message", "内容" + std::to_string(id)},
            {"status", status},
            {"type", type},
            {"created_at", "2017-03-08 10:20:30"}};
  }
  // Ids run from `from` to from + count - 1, all unread: messages(11, 4) gives 11, 12, 13 and 14.
  static kit::Json messages(long from, int count) {
    kit::Json rows = kit::Json::array();
    for (long id = from; id < from + count; ++id) rows.push_back(message(id, "unread"));
    return rows;
  }

  std::shared_ptr<SystemMessageCell> row(SystemMessageListVC& screen, long index) {
    return std::dynamic_pointer_cast<SystemMessageCell>(rowOf(screen.messageTableView(), index));
  }
  Texts askedPages() const {
    Texts pages;
    for (const auto& request : requestsTo("message")) pages.push_back(queryOf(request, "page"));
    return pages;
  }
  Texts readIds() const {
    Texts ids;
    // A request without an id stays in the list as "-", so it makes the comparison fail instead of
    // going unnoticed.
    for (const auto& request : requestsTo("message/read")) ids.push_back(request.formValue("id").value_or("-"));
    return ids;
  }
  // The cast is needed because the image view is reached through a non-const cell. A row with no
  // image gives an empty name.
  static std::string imageOf(const SystemMessageCell& cell) {
    auto image = const_cast<SystemMessageCell&>(cell).readStatusImageView()->image();
    return image ? image->name() : "";
  }
};

TEST_F(SystemMessagesTest, TheFirstPageLoadsWithTheTableAndRowsShowTheirMessage) {
  reply("GET", "message",
        page({message(1, "unread", "order"), message(2, "read", "system"), message(3, "unread", "notice")}));
  auto screen = open<SystemMessageListVC>();
  EXPECT_EQ(screen->title(), "系统消息");
  EXPECT_EQ(askedPages(), (Texts{"1"}));
  struct Case {
    const char* image;
    const char* type;
  };
  // The icon follows the status and the label follows the type, independently of each other. A
  // type such as "notice", which has no label text, leaves the label empty while the row is still
  // drawn.
  const Case cases[] = {{"system_message_unread", "订单"}, {"system_message_read", "系统"}, {"system_message_unread", ""}};
  for (long index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    auto cell = row(*screen, index);
    ASSERT_TRUE(cell);
    EXPECT_EQ(imageOf(*cell), cases[index].image);
    EXPECT_EQ(cell->typeLabel()->text(), cases[index].type);
    EXPECT_EQ(cell->titleLabel()->text(), "标题" + std::to_string(index + 1));
    EXPECT_EQ(cell->contentLabel()->text(), "内容" + std::to_string(index + 1));
    EXPECT_EQ(cell->timeLabel()->text(), "2017-03-08 10:20:30");
    EXPECT_EQ(cell->accessoryType(), kit::TableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_EQ(cell->frame().height(), 85);
  }
  EXPECT_FALSE(footerShown(*screen->messageTableView())) << "three messages: the end of the list";
}

TEST_F(SystemMessagesTest, TenMessagesKeepTheFooterAndAPullUpAsksPageTwo) {
  // Page one is full with ten rows, so the footer stays and more can be pulled. Page two brings
  // four, which makes 14 in all and ends the list.
  server_.handle("GET", apiPrefix_ + "message", [](const TestServer::Request& request) {
    return answer(page(queryOf(request, "page") == "1" ? messages(1, 10) : messages(11, 4)));
  });
  auto screen = open<SystemMessageListVC>();
  EXPECT_TRUE(footerShown(*screen->messageTableView()));
  pullUp(screen->messageTableView());
  EXPECT_EQ(askedPages(), (Texts{"1", "2"}));
  EXPECT_EQ(screen->messageList().size(), 14u);
  EXPECT_FALSE(footerShown(*screen->messageTableView()));
}

TEST_F(SystemMessagesTest, ATapAlwaysSendsTheReadMarkAndOpensTheMessage) {
  reply("GET", "message", page({message(41, "unread"), message(42, "read")}));
  reply("POST", "message/read", done("ok"));
  auto screen = open<SystemMessageListVC>();
  // The row that is already read goes first, to show that its status does not stop the request.
  // This order is why the ids are expected as 42, then 41.
  for (long index : {1L, 0L}) {
    ASSERT_TRUE(driver_.tap(row(*screen, index)));
    auto detail = driver_.topScreenAs<SystemMessageDetailVC>();
    // Checked before settle(), so the detail cannot depend on the answer to the read mark.
    ASSERT_TRUE(detail) << "the detail opens without waiting for the reply";
    settle();
    EXPECT_EQ(detail->title(), "系统消息");
    EXPECT_EQ(detail->titleLabel()->text(), index == 0 ? "标题41" : "标题42");
    EXPECT_EQ(detail->timeLabel()->text(), "2017-03-08 10:20:30");
    EXPECT_EQ(detail->messageLabel()->text(), index == 0 ? "内容41" : "内容42");
    EXPECT_EQ(detail->messageLabel()->numberOfLines(), 110);
    // Returns to the list, since the next round taps another of its rows.
    ASSERT_TRUE(driver_.tapBack());
  }
  EXPECT_EQ(readIds(), (Texts{"42", "41"}));
  // Looks at the stored status and then at a row drawn from it, so a change that reached just one
  // of the two would show up.
  EXPECT_EQ(screen->messageList()[0].status, "read");
  EXPECT_EQ(imageOf(*row(*screen, 0)), "system_message_read");
}

TEST_F(SystemMessagesTest, OnlyAnOkConfirmationMarksTheMessageRead) {
  struct Case {
    kit::Json reply;
    const char* status;
  };
  // Two things must hold together: done is true and the result is exactly the text "ok". "OK"
  // fails on case, an object fails on type, and the last reply carries the right text but has done
  // set to false.
  const Case cases[] = {
      {done("ok"), "read"},
      {refused("失败"), "unread"},
      {done("OK"), "unread"},
      {done(kit::Json::object()), "unread"},
      {{{"done", false}, {"result", "ok"}}, "unread"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    reply("GET", "message", page(kit::Json::array({message(7, "unread")})));
    reply("POST", "message/read", c.reply);
    auto screen = open<SystemMessageListVC>();
    ASSERT_TRUE(driver_.tap(row(*screen, 0)));
    settle();
    EXPECT_EQ(screen->messageList()[0].status, c.status);
    EXPECT_EQ(lastMessage(), "") << "the read mark shows nothing";
  }
}

TEST_F(SystemMessagesTest, AConfirmationArrivingAfterAReloadMarksTheMessageWithItsId) {
  server_.handle("GET", apiPrefix_ + "message", [](const TestServer::Request&) {
    return answer(page({message(9, "unread"), message(8, "unread")}));
  });
  // The confirmation is delayed so that the pull below can replace the list before it arrives.
  reply("POST", "message/read", answer(done("ok"), 0.3));
  auto screen = open<SystemMessageListVC>();
  ASSERT_TRUE(driver_.tap(row(*screen, 1)));
  ASSERT_TRUE(driver_.tapBack());
  // Message 8 moves from index 1 to index 0 in the new list. A confirmation applied by the tapped
  // index would point past the end of the single row, so it has to be matched by id.
  server_.handle("GET", apiPrefix_ + "message", [](const TestServer::Request&) {
    return answer(page(kit::Json::array({message(8, "unread")})));
  });
  pullDown(screen->messageTableView());
  ASSERT_EQ(screen->messageList().size(), 1u);
  EXPECT_EQ(screen->messageList()[0].messageId, 8);
  EXPECT_EQ(screen->messageList()[0].status, "read");
}

TEST_F(SystemMessagesTest, AFailedReadLeavesTheMessageUnread) {
  reply("GET", "message", page(kit::Json::array({message(7, "unread")})));
  reply("POST", "message/read", failing());
  auto screen = open<SystemMessageListVC>();
  ASSERT_TRUE(driver_.tap(row(*screen, 0)));
  settle();
  // The detail stays open after the failure, and no message is shown for it; the row keeps its
  // unread status.
  EXPECT_TRUE(driver_.topScreenAs<SystemMessageDetailVC>());
  EXPECT_EQ(screen->messageList()[0].status, "unread");
  EXPECT_EQ(lastMessage(), "");
}

}  // namespace
}  // namespace lz::test
