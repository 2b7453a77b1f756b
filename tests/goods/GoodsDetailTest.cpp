// The goods detail and its size sheet: choosing a size and a quantity,
// adding to the cart with the badge and the flying picture, the cart button, customer
// service over QQ and the stock notice that never shows.
#include "GoodsScreenTest.h"
#include "app/records/SessionStore.h"
#include "goods/GoodsDetailViewController.h"
#include "goods/GoodsViewController.h"
#include "goods/ShopCartViewController.h"
#include "kit/render/KeyboardStandIn.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <string>

namespace lz::test {
namespace {

// Shows the goods detail from a ready-made reply, so no list and no detail request come before it.
// Most tests open the size sheet, choose a size, set a quantity and add to the cart, then check
// the form sent, the badge and whether the sheet closed. The sheet slides over a fixed time on the
// driver's clock, so a test has to advance that clock before it looks at where the sheet ended up.
// The chosen size and the badge's count live in the screen and carry over from one add to the next
// within a test.
class GoodsDetailTest : public GoodsScreenTest {
 protected:
  static kit::Json detail(kit::Json sizes) {
    return {{"id", 41},         {"goods_img", ""},  {"name", "面霜"},  {"brief", "保湿"},   {"user_price", "88"},
            {"price", "128"},   {"detail", ""},     {"sku", std::move(sizes)}, {"num", 30}};
  }
  // The ids and stocks differ in type: text and a fraction for the ids, a number and text for the
  // stocks. The id 9.0 has to be sent as "9".
  static kit::Json twoSizes() {
    return kit::Json::array({{{"id", "7"}, {"name", "50ml"}, {"goods_number", 3}},
                             {{"id", 9.0}, {"name", "100ml"}, {"goods_number", "0"}}});
  }
  std::shared_ptr<GoodsDetailViewController> openDetail(kit::Json sizes = twoSizes()) {
    return open(GoodsViewController::detailScreen(detail(std::move(sizes))));
  }
  // The clock moves by the whole slide, then a pump brings the screen up to date, so that taps on
  // the sheet find its buttons in place.
  void openSheet(GoodsDetailViewController& screen) {
    driver_.tap(screen.addCartButton());
    driver_.advance(GoodsDetailViewController::kSheetDuration);
    driver_.pump();
  }
  // A sheet that was never opened has no height, and a closed one has been moved down by its
  // transform. Checking the frame's y alone would take both for open.
  static bool sheetIsUp(GoodsDetailViewController& screen) {
    auto sheet = screen.selectSizeView();
    return sheet->frame().y() == 0 && sheet->transform().ty == 0 && sheet->frame().height() > 0;
  }
  // The index counts from 0, while the button's tag and the sheet's selectIndex are ten higher.
  void tapSize(GoodsDetailViewController& screen, std::size_t index) {
    driver_.tap(screen.selectSizeView()->sizeButtons().at(index));
  }
  void tapSheetAdd(GoodsDetailViewController& screen) { driver_.tap(screen.selectSizeView()->addCartButton()); }
};

TEST_F(GoodsDetailTest, TheDetailShowsTheGoodsAndItsSheetIsAwayUntilAsked) {
  auto screen = openDetail();
  EXPECT_EQ(screen->title(), "产品详情");
  EXPECT_TRUE(driver_.isShown("图文详情"));
  EXPECT_TRUE(driver_.isShown("面霜"));
  EXPECT_TRUE(driver_.isShown("零售价 ￥128"));
  EXPECT_EQ(imageName(screen->bannerImageView()), "bg");
  EXPECT_EQ(screen->bannerImageView()->frame().height(), 375.0);
  EXPECT_TRUE(screen->inventoryLabel()->isHidden());
  // Until the first opening the sheet has a height of 0. Closing it later doesn't bring that back
  // but moves it down by its own height.
  EXPECT_EQ(screen->selectSizeView()->frame().height(), 0.0) << "no room until first opened";
  EXPECT_TRUE(screen->tipsView()->isHidden());
  EXPECT_EQ(screen->cartButton()->frame().size, (kit::Size{23, 23}));
  EXPECT_EQ(screen->shopCartHub()->circleFrame(), kit::Rect(15, -5, 15, 15));
  EXPECT_TRUE(screen->shopCartHub()->isHidden());

  const double height = kit::Screen::mainScreen().bounds().height();
  driver_.tap(screen->addCartButton());
  // Checked before any time passes: the frame already gives the final place. On a screen 667 high
  // the sheet is 603 high.
  EXPECT_EQ(screen->selectSizeView()->frame(), kit::Rect(0, 0, 375, height - 64)) << "where it slides to";
  driver_.advance(GoodsDetailViewController::kSheetDuration);
  EXPECT_TRUE(sheetIsUp(*screen));
  EXPECT_TRUE(driver_.isShown("规格"));
  driver_.tap(screen->selectSizeView()->cancelButton());
  driver_.advance(GoodsDetailViewController::kSheetDuration);
  EXPECT_EQ(screen->selectSizeView()->transform().ty, height - 64) << "moved down out of sight";
  // Opening after a close has to undo the move down, or the sheet would stay below the screen.
  openSheet(*screen);
  EXPECT_TRUE(sheetIsUp(*screen)) << "each opening sets its place afresh";
}

TEST_F(GoodsDetailTest, OneSizeIsChosenAtATimeWhateverItsStock) {
  auto screen = openDetail();
  openSheet(*screen);
  auto sheet = screen->selectSizeView();
  ASSERT_EQ(sheet->sizeButtons().size(), 2u);
  EXPECT_EQ(sheet->sizeButtons()[0]->currentTitle(), "50ml");
  EXPECT_EQ(sheet->sizeButtons()[1]->tag(), 11);
  // 0 means that nothing is chosen. The sizes are numbered from 10, so the first size can't be
  // mistaken for no choice.
  EXPECT_EQ(sheet->selectIndex(), 0);
  tapSize(*screen, 0);
  EXPECT_EQ(sheet->selectIndex(), 10);
  EXPECT_TRUE(sheet->sizeButtons()[0]->isSelected());
  EXPECT_EQ(sheet->sizeButtons()[0]->backgroundColor(), kit::Color::rgb(41, 151, 236));
  // This label shows the stock of the chosen size, not its name.
  EXPECT_EQ(sheet->sizeLabel()->text(), "3");
  tapSize(*screen, 1);
  EXPECT_EQ(sheet->selectIndex(), 11);
  EXPECT_FALSE(sheet->sizeButtons()[0]->isSelected());
  EXPECT_EQ(sheet->sizeButtons()[0]->backgroundColor(), kit::Color::rgb(237, 237, 237));
  EXPECT_EQ(sheet->sizeLabel()->text(), "0") << "no stock, still chosen";
  tapSize(*screen, 1);
  EXPECT_TRUE(sheet->sizeButtons()[1]->isSelected()) << "the chosen one stays chosen";
}

TEST_F(GoodsDetailTest, TheQuantityStepsAndTakesDigitsOnly) {
  auto screen = openDetail();
  openSheet(*screen);
  auto field = screen->selectSizeView()->quantityContentLabel();
  EXPECT_EQ(field->text(), "1");
  driver_.tap(screen->selectSizeView()->jianGoodsButton());
  EXPECT_EQ(field->text(), "1") << "minus at 1 does nothing";
  driver_.tap(screen->selectSizeView()->addGoodsButton());
  driver_.tap(screen->selectSizeView()->addGoodsButton());
  EXPECT_EQ(field->text(), "3");
  driver_.tap(screen->selectSizeView()->jianGoodsButton());
  EXPECT_EQ(field->text(), "2");
  // Typing adds to what the field holds, so it is emptied first. The letter, the minus and the
  // point are dropped and "125" is left.
  field->setText("");
  driver_.type(field, "1a2-.5");
  EXPECT_EQ(field->text(), "125");
  // This is the largest signed 64-bit number, and one more would overflow. The plus button leaves
  // the text as it is.
  field->setText("9223372036854775807");
  driver_.tap(screen->selectSizeView()->addGoodsButton());
  EXPECT_EQ(field->text(), "9223372036854775807") << "no step past the limit";
  // Nothing is corrected while typing. When editing ends, an empty field or any run of zeros
  // becomes "1".
  for (const char* typed : {"", "0", "000"}) {
    SCOPED_TRACE(typed);
    field->setText("");
    driver_.type(field, typed);
    screen->view()->endEditing(true);
    EXPECT_EQ(field->text(), "1");
  }
}

TEST_F(GoodsDetailTest, TheQuantityFieldStaysInSightAboveTheNumberPadWhileTyping) {
  auto screen = openDetail();
  openSheet(*screen);
  auto sheet = screen->selectSizeView();
  auto field = sheet->quantityContentLabel();
  // Kept to show that the keyboard doesn't move the sheet within its screen; the lift moves the
  // screens as a whole.
  const kit::Rect sheetPlace = sheet->frame();
  ASSERT_TRUE(driver_.tap(field));
  ASSERT_TRUE(driver_.type(field, "3"));
  driver_.pump();
  auto& window = driver_.window();
  ASSERT_TRUE(field->isFirstResponder());
  EXPECT_EQ(kit::KeyboardStandIn::layout(window), kit::KeyboardStandIn::Layout::NumberPad);

  // Where it shows: its place in the window moved up by the screens' lift.
  const double lift = kit::KeyboardStandIn::lift(window);
  // A null target gives the place in the window. That place doesn't include the lift, so the next
  // line takes the lift off the y to get what the user sees.
  const kit::Rect placed = field->convertRectToView(field->bounds(), nullptr);
  const kit::Rect shown(placed.x(), placed.y() - lift, placed.width(), placed.height());
  const kit::Rect toolbar = kit::KeyboardStandIn::toolbarFrame(window);
  EXPECT_GE(shown.minX(), 0);
  EXPECT_LE(shown.maxX(), window.bounds().width());
  EXPECT_GE(shown.minY(), 20) << "below the status bar";
  EXPECT_LE(shown.maxY(), toolbar.minY()) << "above the keyboard's toolbar";
  // The toolbar check looks at the lower edge only. This one asks the keyboard itself about the
  // middle of the field.
  EXPECT_FALSE(kit::KeyboardStandIn::covers(window, {shown.midX(), shown.midY()}));
  EXPECT_EQ(sheet->frame(), sheetPlace) << "the sheet keeps its place";
  EXPECT_TRUE(sheetIsUp(*screen));

  screen->view()->endEditing(true);
  driver_.pump();
  EXPECT_FALSE(window.isKeyboardVisible());
  EXPECT_DOUBLE_EQ(kit::KeyboardStandIn::lift(window), 0);
  EXPECT_EQ(sheet->frame(), sheetPlace) << "where its Part puts it once the keyboard goes";
  // The "3" was typed behind the "1" the field starts with.
  EXPECT_EQ(field->text(), "13");
}

TEST_F(GoodsDetailTest, AddingSendsTheChosenSizeAndRaisesTheBadgeByTheReply) {
  auto screen = openDetail();
  openSheet(*screen);
  // Without a size the add stops at a message and sends no request.
  tapSheetAdd(*screen);
  EXPECT_EQ(lastMessage(), "请选择规格");
  EXPECT_TRUE(requestsTo("cart/add").empty());

  tapSize(*screen, 1);
  auto field = screen->selectSizeView()->quantityContentLabel();
  field->setText("");
  driver_.type(field, "012");
  reply("POST", "cart/add", done({{"number", 12}}));
  EXPECT_EQ(progressWhile([&] { tapSheetAdd(*screen); }), "添加中...");
  auto sent = requestsTo("cart/add");
  ASSERT_EQ(sent.size(), 1u);
  // The quantity goes out as typed, with its leading zero, and the size id 9.0 goes out as "9".
  EXPECT_EQ(sorted(sent[0].form), sorted({{"sku_id", "9"}, {"goods_id", "41"}, {"number", "012"}, {"token", kToken}}));
  EXPECT_EQ(screen->shopCartHub()->count(), 12);
  EXPECT_FALSE(screen->shopCartHub()->isHidden());
  ASSERT_TRUE(screen->flyingView());
  EXPECT_TRUE(screen->flyingView()->animationForKey(GoodsDetailViewController::kFlightKey));
  driver_.advance(GoodsDetailViewController::kSheetDuration);
  EXPECT_FALSE(sheetIsUp(*screen)) << "the sheet closes after the add";

  openSheet(*screen);
  EXPECT_EQ(screen->selectSizeView()->selectIndex(), 11) << "the choice stays";
  reply("POST", "cart/add", done({{"number", "3"}}));
  tapSheetAdd(*screen);
  settle();
  // The badge adds up the numbers in the replies: 12 from the first and the text "3" from the
  // second make 15.
  EXPECT_EQ(screen->shopCartHub()->count(), 15);
  // Counted from the second add, the picture is still flying after 1.4 seconds and gone by 1.6.
  driver_.advance(1.4);
  EXPECT_TRUE(screen->flyingView()) << "a second add starts the flight again";
  driver_.advance(0.2);
  EXPECT_FALSE(screen->flyingView()) << "the picture goes at the end of its flight";

  struct Case {
    const char* name;
    TestServer::Reply answer;
    const char* message;
  };
  // None of these replies changes the badge. An accepted one without a number still counts as an
  // add and closes the sheet silently.
  const Case cases[] = {
      {"refused", {200, "application/json", refused("库存不足").dump(), 0}, "库存不足"},
      {"done without a number", {200, "application/json", R"({"done":true,"result":"ok"})", 0}, ""},
      {"failed", {500, "application/json", "{}", 0}, "网络出错了"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!sheetIsUp(*screen)) openSheet(*screen);  // it covers the bar's button while up
    reply("POST", "cart/add", c.answer);
    tapSheetAdd(*screen);
    settle();
    driver_.advance(GoodsDetailViewController::kSheetDuration);
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_EQ(screen->shopCartHub()->count(), 15);
    // An empty message stands for the accepted case here, so the sheet is expected to be up
    // exactly when there was something to say.
    EXPECT_EQ(sheetIsUp(*screen), c.message[0] != '\0') << "the sheet stays open on a refusal or failure";
    driver_.advance(3);
  }
}

// While the first add waits for its reply, another tap is ignored. The badge ends at 1, where two
// adds would have made it 2.
TEST_F(GoodsDetailTest, ASecondAddWhileTheFirstRunsSendsNothing) {
  auto screen = openDetail();
  openSheet(*screen);
  tapSize(*screen, 0);
  replyHeld("POST", "cart/add", done({{"number", 1}}));
  tapTwiceWhileTheReplyIsHeld("cart/add", [&] { tapSheetAdd(*screen); });
  releaseHeldAndSettle();
  EXPECT_EQ(requestsTo("cart/add").size(), 1u);
  EXPECT_EQ(screen->shopCartHub()->count(), 1);
}

TEST_F(GoodsDetailTest, TheBadgeStartsAgainAfterTheCart) {
  auto screen = openDetail();
  openSheet(*screen);
  tapSize(*screen, 0);
  reply("POST", "cart/add", done({{"number", 2}}));
  tapSheetAdd(*screen);
  settle();
  EXPECT_EQ(screen->shopCartHub()->count(), 2);
  // Set before the tap because the cart asks for its lines as it opens.
  reply("GET", "carts", done(kit::Json::array()));
  driver_.tap(screen->cartButton());
  settle();
  auto cart = driver_.topScreenAs<ShopCartViewController>();
  ASSERT_TRUE(cart);
  // Reached from a detail, the cart is not the home one and has a left bar button to go back with.
  EXPECT_FALSE(cart->isHome());
  EXPECT_TRUE(cart->navigationItem()->leftBarButtonItem());
  driver_.tapBack();
  // The badge counts what was added since the cart was last visited, so coming back sets it to 0
  // and hides it.
  EXPECT_EQ(screen->shopCartHub()->count(), 0);
  EXPECT_TRUE(screen->shopCartHub()->isHidden());
}

TEST_F(GoodsDetailTest, CustomerServiceOpensTheEncodedQqLinkOrSaysHowToAddIt) {
  // The number holds "&" and "=", which mean something in a link. The alert shows it untouched.
  SessionStore::shared().setServiceQQ(kit::Json("800&uin=1"));
  auto screen = openDetail();
  driver_.tap("联系客服");
  EXPECT_EQ(shownAlert(), std::make_pair(std::string(), std::string("跳转失败，请加手动加QQ：800&uin=1")));
  driver_.pressAlertButton("OK");
  EXPECT_TRUE(opened().empty());

  kit::Application::sharedApplication().setCanOpenScheme("mqq", true);
  // The number changes while the screen is open, and the next tap uses the new one, so it is read
  // at the tap and not when the screen is made.
  SessionStore::shared().setServiceQQ(kit::Json(12345));
  driver_.tap("联系客服");
  ASSERT_EQ(opened().size(), 1u);
  EXPECT_EQ(opened()[0], "mqq://im/chat?chat_type=wpa&uin=12345&version=1&src_type=web");
  SessionStore::shared().setServiceQQ(kit::Json("800&uin=1"));
  driver_.tap("联系客服");
  // "&" becomes %26 and "=" becomes %3D. Left as they are, the uin would end at 800 and the rest
  // would be read as another parameter.
  EXPECT_EQ(opened().back(), "mqq://im/chat?chat_type=wpa&uin=800%26uin%3D1&version=1&src_type=web");
  EXPECT_FALSE(driver_.alert());
}

TEST_F(GoodsDetailTest, TheStockNoticeNeverShowsAndItsButtonsCloseOrAdd) {
  auto screen = openDetail(kit::Json::array());
  auto notice = screen->tipsView();
  EXPECT_EQ(notice->payButton()->currentTitle(), "加入购物车");
  EXPECT_EQ(notice->backButton()->currentTitle(), "返回");
  // A notice made on its own has a different title on its pay button; the detail screen replaces
  // it with its own.
  EXPECT_EQ(TipsView::create()->payButton()->currentTitle(), "去结算");
  openSheet(*screen);
  tapSheetAdd(*screen);
  EXPECT_EQ(lastMessage(), "请选择规格") << "no sizes, none to choose";
  EXPECT_TRUE(notice->isHidden());

  // The notice is hidden and a tap can't reach it, so the event is sent to the button directly.
  notice->payButton()->sendActionsForControlEvents(kit::ControlEvent::TouchUpInside);
  // One message came from the sheet's own add and one from this button. Both stop at the missing
  // size, as there are no sizes to choose.
  EXPECT_EQ(driver_.messages().size(), 2u) << "its pay button adds to the cart";
  notice->backButton()->sendActionsForControlEvents(kit::ControlEvent::TouchUpInside);
  driver_.advance(GoodsDetailViewController::kSheetDuration);
  EXPECT_FALSE(sheetIsUp(*screen)) << "its back button closes the sheet";
  EXPECT_TRUE(notice->isHidden());
  EXPECT_EQ(notice->frame(), screen->view()->bounds());
}

}  // namespace
}  // namespace lz::test
