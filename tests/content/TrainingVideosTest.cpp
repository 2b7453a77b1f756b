/*
 * Walks the online training screens from the category tabs through the paged grid of cards to a
 * video's detail, its like button and its web player. List replies carry titles that spell out the
 * category and page asked for, so a card's title tells which request filled it. Replies for one
 * chosen category can be held back and released later, which lets a test stage a reply that
 * arrives too late. Tests of the detail skip the grid and hand a JSON value straight to the detail
 * screen before it opens.
 */
#include "ContentScreenTest.h"
#include "app/StringExtension.h"
#include "content/OnlineTrainingVC.h"
#include "content/VideoCollectionViewCell.h"
#include "content/VideoDetailVC.h"
#include "kit/media/Image.h"
#include "kit/net/WebView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TabStrip.h"

namespace lz::test {
namespace {

class TrainingVideosTest : public ContentScreenTest {
 protected:
  static VideoCategoryModel category(long long id, const std::string& name) {
    VideoCategoryModel made;
    made.categoryId = id;
    made.name = name;
    return made;
  }
  // The categories are set before the screen opens, because opening it loads the first of them.
  // std::nullopt stands for a screen that was given no categories.
  std::shared_ptr<OnlineTrainingVC> openTraining(OnlineTrainingVC::CategoryList categories) {
    auto screen = std::make_shared<OnlineTrainingVC>();
    screen->setCategoryList(std::move(categories));
    return open(screen);
  }
  std::shared_ptr<OnlineTrainingVC> openTwoCategories() {
    return openTraining(std::vector<VideoCategoryModel>{category(2, "销售"), category(5, "产品")});
  }
  // Each request becomes "category-page-type" in the order sent, so "2-1-0" is category 2, page 1,
  // type 0.
  Texts asked() const {
    Texts keys;
    for (const auto& request : requestsTo("video")) {
      keys.push_back(queryOf(request, "category_id") + "-" + queryOf(request, "page") + "-" + queryOf(request, "type"));
    }
    return keys;
  }
  // Every page of category C answers `count` videos titled "C-<page>-<n>"; those of
  // heldCategory_ only when released.
  void answerVideos(int count) {
    // heldCategory_ is read when a request arrives, not when the handler is registered, so a test
    // can start holding replies after the first load. The handler keeps `this`, while count is
    // copied.
    server_.handle("GET", apiPrefix_ + "video", [this, count](const TestServer::Request& request) {
      const std::string category = queryOf(request, "category_id");
      kit::Json rows = records(category + "-" + queryOf(request, "page"), count);
      for (auto& row : rows) row["created_at"] = "2017-03-08 10:20:30";
      return answer(page(rows)).heldIf(category == heldCategory_);
    });
  }

  static kit::Json detail(kit::Json fields = kit::Json::object()) {
    kit::Json result = {{"id", 31},
                        {"title", "陈列技巧"},
                        {"start_time", "2017-03-08 10:20:30"},
                        {"description", "如何陈列"},
                        {"likes_30d_count", 4},
                        {"likes_count", 10},
                        {"is_liked", 0},
                        {"link", "LINK"}};
    // Given fields replace the defaults, null included, and the others stay: detail({{"is_liked",
    // 1}}) is the same video, already liked.
    for (auto& [key, value] : fields.items()) result[key] = value;
    return result;
  }
  std::shared_ptr<VideoDetailVC> openDetail(kit::Json dict) {
    auto screen = std::make_shared<VideoDetailVC>();
    screen->setDict(std::move(dict));
    return open(screen);
  }
  std::size_t likes() const { return requestsTo("video/addLike").size(); }
  static std::string imageName(kit::Button& button) {
    auto image = button.imageForState(kit::ControlState::Normal);
    return image ? image->name() : "";
  }

  // "-" matches none of the category ids used here, so nothing is held until a test names one.
  std::string heldCategory_ = "-";
};

TEST_F(TrainingVideosTest, TheFirstCategoryLoadsIntoTwoColumnsOfCards) {
  answerVideos(3);
  auto screen = openTwoCategories();
  EXPECT_EQ(screen->title(), "在线培训");
  ASSERT_EQ(screen->selectionList()->numberOfItems(), 2u);
  EXPECT_EQ(screen->selectionList()->titleForItem(1), "产品");
  // Just the first tab is loaded on opening; category 5 waits until its tab is tapped.
  EXPECT_EQ(asked(), (Texts{"2-1-0"}));
  auto card = std::dynamic_pointer_cast<VideoCollectionViewCell>(itemOf(screen->videoCollectionView(), 0));
  ASSERT_TRUE(card);
  EXPECT_EQ(card->titleLabel()->text(), "2-1-1");
  EXPECT_EQ(card->dateLabel()->text(), "时间：2017-03-08 10:20:30");
  // 375 / 2 - 6 is 181.5, so two cards take 363 of the 375 points and leave 12 for gaps.
  EXPECT_EQ(card->frame().size, (kit::Size{375.0 / 2 - 6, 140}));
  auto second = itemOf(screen->videoCollectionView(), 1);
  EXPECT_EQ(second->frame().minY(), card->frame().minY()) << "two cards in a row";
  EXPECT_FALSE(footerShown(*screen->videoCollectionView()));
}

TEST_F(TrainingVideosTest, TenVideosKeepTheFooterAndTheNextPageIsAppended) {
  answerVideos(10);
  auto screen = openTwoCategories();
  EXPECT_TRUE(footerShown(*screen->videoCollectionView()));
  pullUp(screen->videoCollectionView());
  // The page number rises by one while the category stays, and the second ten rows join the first
  // ten to make 20.
  EXPECT_EQ(asked(), (Texts{"2-1-0", "2-2-0"}));
  EXPECT_EQ(screen->videoList().size(), 20u);
}

TEST_F(TrainingVideosTest, ATabTappedDuringALoadEndsWithItsOwnCards) {
  answerVideos(10);
  auto screen = openTwoCategories();
  // Set after the first load has finished, so that it is the pull's request that gets held.
  heldCategory_ = "2";
  ASSERT_TRUE(driver_.pullDown(screen->videoCollectionView()));
  // Waits until the pull's request has reached the server, being the second after the first load.
  // Switching tabs sooner could leave no reply in flight for the old tab.
  ASSERT_TRUE(server_.waitForRequestsTo(apiPrefix_ + "video", 2));
  ASSERT_TRUE(widgets_.tapTab(screen->selectionList(), 1));
  // One reply, the held one, is still outstanding here, so waiting for all of them would not end.
  settleAllBut(1);
  releaseHeldAndSettle();  // the pull's reply for the tab left arrives last
  EXPECT_EQ(asked(), (Texts{"2-1-0", "2-1-0", "5-1-0"}));
  ASSERT_FALSE(screen->videoList().empty());
  // Had the late reply been applied, the first title would be "2-1-1". The refresh control must
  // have stopped as well, although the load that started it was overtaken by the tab change.
  EXPECT_EQ(screen->videoList().front().title, "5-1-1");
  EXPECT_FALSE(refreshing(*screen->videoCollectionView()));
}

TEST_F(TrainingVideosTest, NoCategoriesSendNothingUntilAPullAsksCategoryZero) {
  answerVideos(1);
  // With no categories there is nothing to load on opening. A pull still sends a request, with 0
  // in place of the category id.
  auto screen = openTraining(std::nullopt);
  EXPECT_TRUE(asked().empty());
  pullDown(screen->videoCollectionView());
  EXPECT_EQ(asked(), (Texts{"0-1-0"}));
}

TEST_F(TrainingVideosTest, ACardLoadsItsDetailAndOpensItOrSaysWhyNot) {
  answerVideos(2);
  reply("GET", "video/show", done(detail()));
  auto screen = openTwoCategories();
  EXPECT_EQ(progressWhile([&] { ASSERT_TRUE(driver_.tap(itemOf(screen->videoCollectionView(), 1))); }),
            std::optional<std::string>("加载中..."));
  ASSERT_EQ(requestsTo("video/show").size(), 1u);
  // The second card carries id 2, so the request uses the id from the tapped row and not its
  // index, which is 1.
  EXPECT_EQ(requestsTo("video/show")[0].queryValue("id"), std::optional<std::string>("2"));
  auto opened = driver_.topScreenAs<VideoDetailVC>();
  ASSERT_TRUE(opened);
  // The detail screen receives the whole result object, not a selection of its fields.
  EXPECT_EQ(opened->dict(), detail());
  ASSERT_TRUE(driver_.tapBack());

  reply("GET", "video/show", refused("视频已下架"));
  ASSERT_TRUE(driver_.tap(itemOf(screen->videoCollectionView(), 0)));
  settle();
  EXPECT_EQ(lastMessage(), "视频已下架");
  EXPECT_EQ(driver_.topScreen(), screen);

  reply("GET", "video/show", failing());
  // The messages are counted because lastMessage() would still return the refusal shown just
  // before, which would hide whether the failure added one.
  const auto before = driver_.messages().size();
  ASSERT_TRUE(driver_.tap(itemOf(screen->videoCollectionView(), 0)));
  settle();
  EXPECT_EQ(driver_.messages().size(), before) << "a failed detail says nothing";
  EXPECT_EQ(driver_.progressText(), std::nullopt);
}

TEST_F(TrainingVideosTest, TheDetailShowsTheVideoAsSent) {
  auto screen = openDetail(detail());
  EXPECT_EQ(screen->title(), "相关视频");
  EXPECT_EQ(screen->titleLabel()->text(), "陈列技巧");
  EXPECT_EQ(screen->dateLabel()->text(), "2017-03-08");
  EXPECT_EQ(screen->contentLabel()->text(), "如何陈列");
  EXPECT_EQ(screen->thirtyLabel()->text(), "30天点赞数：4");
  EXPECT_EQ(screen->allLabel()->text(), "总点赞数：10");
  EXPECT_EQ(screen->zanButton()->currentTitle(), "点赞");
  EXPECT_EQ(imageName(*screen->zanButton()), "video_Fabulous_n");
  EXPECT_FALSE(screen->coverImageView()->isHidden());
  EXPECT_TRUE(widgets_.isOnScreen(screen->playButton()));
  // The label is as tall as the shared text measurement says for this text, so a longer
  // description gets a taller label.
  EXPECT_DOUBLE_EQ(screen->contentLabel()->frame().height(), ext::string::heightForText("如何陈列", 12, 355));
}

TEST_F(TrainingVideosTest, DatesAreTheFirstTenCharactersOfTheStartTime) {
  struct Case {
    kit::Json startTime;
    const char* shown;
  };
  // The cut counts characters, not bytes: the third text has eleven characters of three UTF-8
  // bytes each and loses its last one. "2017-3-8" has eight and stays whole, and null gives an
  // empty label.
  const Case cases[] = {{"2017-03-08 10:20:30", "2017-03-08"},
                        {"2017-3-8", "2017-3-8"},
                        {"二〇一七年三月八日十时", "二〇一七年三月八日十"},
                        {kit::Json(), ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startTime.dump());
    auto screen = openDetail(detail({{"start_time", c.startTime}}));
    EXPECT_EQ(screen->dateLabel()->text(), c.shown);
  }
}

TEST_F(TrainingVideosTest, ALikeShowsTheDetailsCountsPlusOneAndASecondShowsTheSame) {
  // The reply carries no counts, so the new numbers have to come from the detail itself.
  reply("POST", "video/addLike", done(kit::Json()));
  auto screen = openDetail(detail());
  EXPECT_EQ(progressWhile([&] { ASSERT_TRUE(driver_.tap(screen->zanButton())); }),
            std::optional<std::string>("点赞中..."));
  EXPECT_EQ(screen->zanButton()->currentTitle(), "已赞");
  EXPECT_EQ(imageName(*screen->zanButton()), "video_Fabulous_y");
  EXPECT_EQ(screen->thirtyLabel()->text(), "30天点赞数:5");
  EXPECT_EQ(screen->allLabel()->text(), "总点赞数：11");
  // The sums start again from the detail's own 4 and 10, so a second like shows 5 and 11 once
  // more, not 6 and 12.
  ASSERT_TRUE(driver_.tap(screen->zanButton()));
  settle();
  EXPECT_EQ(likes(), 2u) << "the button keeps its action";
  EXPECT_EQ(screen->thirtyLabel()->text(), "30天点赞数:5");
  EXPECT_EQ(screen->allLabel()->text(), "总点赞数：11");
  EXPECT_EQ(requestsTo("video/addLike")[0].formValue("id"), std::optional<std::string>("31"));
}

TEST_F(TrainingVideosTest, ARefusedOrFailedLikeChangesNothing) {
  reply("POST", "video/addLike", refused("已点过赞"));
  auto screen = openDetail(detail());
  ASSERT_TRUE(driver_.tap(screen->zanButton()));
  settle();
  EXPECT_EQ(lastMessage(), "已点过赞");
  // A refusal shows the server's own text, while a broken reply shows a fixed one. Both leave the
  // button able to send again, which is why two requests are counted.
  reply("POST", "video/addLike", failing());
  ASSERT_TRUE(driver_.tap(screen->zanButton()));
  settle();
  EXPECT_EQ(lastMessage(), "网络出错了");
  EXPECT_EQ(likes(), 2u);
  EXPECT_EQ(screen->zanButton()->currentTitle(), "点赞");
  EXPECT_EQ(screen->thirtyLabel()->text(), "30天点赞数：4");
}

TEST_F(TrainingVideosTest, AVideoLikedAlreadySendsNothing) {
  // Here the like came with the detail, and the tap is ignored. A like made on this screen shows
  // the same title and image but does not block a further request.
  auto screen = openDetail(detail({{"is_liked", 1}}));
  EXPECT_EQ(screen->zanButton()->currentTitle(), "已赞");
  EXPECT_EQ(imageName(*screen->zanButton()), "video_Fabulous_y");
  ASSERT_TRUE(driver_.tap(screen->zanButton()));
  settle();
  EXPECT_EQ(likes(), 0u);
}

TEST_F(TrainingVideosTest, PlayHidesTheCoverAndLoadsTheLinkInItsPlace) {
  // The page is served by the test server itself, so the web view loads it without reaching
  // outside.
  reply("GET", "clip", TestServer::Reply{200, "text/html", "<p>视频页面</p>", 0});
  auto screen = openDetail(detail({{"link", apiUrl("clip")}}));
  ASSERT_TRUE(driver_.tap(screen->playButton()));
  settle();
  EXPECT_TRUE(screen->coverImageView()->isHidden());
  EXPECT_FALSE(widgets_.isOnScreen(screen->playButton())) << "the button goes with the cover";
  EXPECT_EQ(screen->webView()->pageUrl(), apiUrl("clip"));
  // The address alone would match even if nothing had been rendered, so the text of the page is
  // looked up too.
  EXPECT_NE(screen->webView()->page().readableText().find("视频页面"), std::string::npos);
}

TEST_F(TrainingVideosTest, ADetailThatIsNoObjectShowsAnEmptyVideo) {
  // Null, an array and a plain text are each replaced by an object, so lookups of fields find
  // nothing instead of failing. The count label then shows its prefix with no number.
  for (const kit::Json& odd : {kit::Json(), kit::Json::array({1, 2}), kit::Json("text")}) {
    auto screen = openDetail(odd);
    EXPECT_EQ(screen->titleLabel()->text(), "");
    EXPECT_EQ(screen->thirtyLabel()->text(), "30天点赞数：");
    EXPECT_TRUE(screen->dict().is_object());
  }
}

}  // namespace
}  // namespace lz::test
