/*
 * Drives the authorization letter screen against the local test server: the address of the image,
 * its layout and saving it to the photo album. The fixture serves a 300 by 900 JPEG and taps the
 * save button; the tests then read back the request, the frames, the alert and the album. The
 * reply has to be scripted before the screen is opened, because opening it is what requests the
 * letter.
 */
#include "account/AuthorLetterViewController.h"

#include "AccountScreenTest.h"

namespace lz::test {
namespace {

class AuthorLetterViewControllerTest : public AccountScreenTest {
 protected:
  void serveLetter() {
    reply("GET", "user/getAuthorizationLetter", TestServer::Reply{200, "image/jpeg", jpegOf(kit::Image::filled(300, 900, 250, 240, 220)), 0});
  }
  void saveAndExpect(const char* message) {
    ASSERT_TRUE(driver_.tap("保存相册"));
    settle();
    EXPECT_EQ(shownAlert(), std::make_pair(std::string(""), std::string(message)));
    driver_.pressAlertButton("OK");
  }
};

TEST_F(AuthorLetterViewControllerTest, TheLetterIsTheBaseUrlThePathAndTheToken) {
  EXPECT_EQ(AuthorLetterViewController::letterUrl(), apiUrl("user/getAuthorizationLetter?token=tk-1"));
  SessionStore::shared().setToken(kit::Json("a&b=c"));
  // The token is percent-encoded. Left bare, a&b=c would split the query into a token of a and a
  // second parameter b.
  EXPECT_EQ(AuthorLetterViewController::letterUrl(), apiUrl("user/getAuthorizationLetter?token=a%26b%3Dc"));
}

TEST_F(AuthorLetterViewControllerTest, TheLetterFillsTheWidthAndTheButtonStaysAtTheBottom) {
  serveLetter();
  auto screen = open<AuthorLetterViewController>();
  auto sent = requestsTo("user/getAuthorizationLetter");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].query, (TestServer::Pairs{{"token", kToken}}));
  auto letter = screen->authorImageView();
  ASSERT_TRUE(letter->image());
  EXPECT_DOUBLE_EQ(letter->frame().width(), screen->view()->frame().width());
  EXPECT_DOUBLE_EQ(letter->frame().height(), 900);  // its own height: taller than the screen
  auto button = screen->saveButton()->frame();
  EXPECT_DOUBLE_EQ(button.maxY(), screen->view()->bounds().height());
  EXPECT_DOUBLE_EQ(button.height(), 44);
  EXPECT_EQ(driver_.navigationStack().back()->navigationItem()->title(), "授权书");
}

TEST_F(AuthorLetterViewControllerTest, SavingReportsTheAlbumsOutcomeAndANotYetArrivedLetterAsAFailure) {
  auto screen = open<AuthorLetterViewController>();  // nothing served: the letter never comes
  EXPECT_FALSE(screen->authorImageView()->image());
  saveAndExpect("图片保存失败");
  EXPECT_TRUE(kit::PhotoAlbum::savedImages().empty());

  // The first screen's request has already gone unanswered, so a new screen is opened to fetch the
  // letter served now.
  serveLetter();
  open<AuthorLetterViewController>();
  saveAndExpect("图片已保存到我的照片");
  EXPECT_EQ(kit::PhotoAlbum::savedImages().size(), 1u);

  // The letter is still shown, so this failure comes from the album and not from a missing image.
  kit::PhotoAlbum::setRefusal(std::string("denied"));
  saveAndExpect("图片保存失败");
}

}  // namespace
}  // namespace lz::test
