/*
 * Checks the look and layout of the profile card apart from the page that uses it. The helper puts
 * a card on an empty screen and shows it, after which the tests read texts, fonts and laid-out
 * frames. Frames mean something only once the screen has been shown.
 */
#include "account/InformationView.h"

#include "AccountScreenTest.h"

namespace lz::test {
namespace {

class InformationViewTest : public AccountScreenTest {
 protected:
  // The texts are set before the screen is shown, so the first layout already uses the name's
  // width. The card is pinned to the top and both sides with a height of 188 points.
  std::shared_ptr<InformationView> showCard(const std::string& name) {
    auto screen = std::make_shared<BaseViewController>();
    auto card = InformationView::create();
    card->nameContentLabel()->setText(name);
    card->levelContentLabel()->setText("总代理");
    screen->view()->addSubview(card);
    card->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().right().top().equalTo(screen->view());
      make.height().equalTo(188);
    });
    driver_.show(screen);
    return card;
  }
};

TEST_F(InformationViewTest, TheCardShowsItsCaptionsTheDefaultLogoAndTheTwoBrands) {
  auto card = showCard("李雷");
  EXPECT_EQ(card->logoImageView()->image()->name(), "logo");
  EXPECT_DOUBLE_EQ(card->logoImageView()->cornerRadius(), 50);
  EXPECT_EQ(card->logoImageView()->frame(), kit::Rect(20, 20, 50, 50));
  EXPECT_EQ(card->nickLabel()->text(), "账号：");
  EXPECT_DOUBLE_EQ(card->nickLabel()->font().pointSize(), 14);
  EXPECT_DOUBLE_EQ(card->nameLabel()->font().pointSize(), 16);
  EXPECT_EQ(card->brandLabel()->text(), "品牌");
  EXPECT_EQ(card->brand1Label()->text(), "芸汐");
  EXPECT_EQ(card->brand2Label()->text(), InformationView::kSecondBrandName);
  EXPECT_EQ(card->brand1ImageView()->image()->name(), "pp1");
  EXPECT_DOUBLE_EQ(card->brand1Label()->center().x, card->brand1ImageView()->center().x);
  EXPECT_DOUBLE_EQ(card->brandImageView()->frame().y(), 90);
}

TEST_F(InformationViewTest, TheLevelFollowsTheNamesWidth) {
  auto empty = showCard("");
  // The caption's right edge is where the value column starts. An empty name takes no width, so
  // the level caption begins exactly there.
  const double valueColumn = empty->nickLabel()->frame().maxX();
  EXPECT_DOUBLE_EQ(empty->levelLabel()->frame().x(), valueColumn);

  auto named = showCard("欧阳娜娜");
  EXPECT_DOUBLE_EQ(named->nameContentLabel()->frame().x(), valueColumn);
  EXPECT_GT(named->levelLabel()->frame().x(), valueColumn + 40);
  // The level caption starts where the name ends, so a longer name pushes it to the right.
  EXPECT_DOUBLE_EQ(named->levelLabel()->frame().x(), named->nameContentLabel()->frame().maxX());
  // The level value runs from its caption to 20 points before the card's right edge.
  EXPECT_DOUBLE_EQ(named->levelContentLabel()->frame().x(), named->levelLabel()->frame().maxX());
  EXPECT_DOUBLE_EQ(named->levelContentLabel()->frame().maxX(), named->bounds().width() - 20);
}

}  // namespace
}  // namespace lz::test
