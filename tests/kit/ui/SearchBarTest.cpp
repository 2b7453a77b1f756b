// The search bar as the article search uses it: the navigation bar's title view, a cancel
// button titled by the screen, the keyboard taken when it appears, search and cancel.
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Acts as its own bar's delegate and writes the callbacks into one log, each with a prefix ("text
// ", "search ", "cancel"), so a single comparison checks which events came, with what text and in
// what order.
class SearchScreen : public kit::ViewController, public kit::SearchBarDelegate {
 public:
  void viewWillAppear(bool animated) override {
    kit::ViewController::viewWillAppear(animated);
    navigationItem()->setTitleView(searchBar());
  }
  // Builds the bar on the first call and returns that same bar afterwards. viewWillAppear makes
  // the first call, so the tests get the very bar that sits in the navigation bar; building a new
  // one per call would leave them checking a bar nobody sees.
  std::shared_ptr<kit::SearchBar> searchBar() {
    if (!bar_) {
      bar_ = std::make_shared<kit::SearchBar>(kit::Rect(0, 0, 355, 30));
      bar_->setBackgroundColor(kit::Color::clearColor());
      bar_->setShowsCancelButton(true);
      bar_->setCancelButtonTitle("取消");
      bar_->cancelButton()->setTintColor(kit::Color::whiteColor());
      bar_->setPlaceholder("请输入关键字");
      bar_->setTintColor(kit::Color::rgb(96, 174, 138));
      bar_->setDelegate(kit::weakFrom(this));
      // The focus is asked for before the bar is in any view, since viewWillAppear hands it to
      // setTitleView only after this returns. The first test therefore also checks that such an
      // early request still raises the keyboard once the bar is shown.
      bar_->becomeFirstResponder();
    }
    return bar_;
  }
  void searchBarSearchButtonClicked(kit::SearchBar& bar) override { log.push_back("search " + bar.text()); }
  void searchBarCancelButtonClicked(kit::SearchBar&) override { log.push_back("cancel"); }
  void searchBarTextDidChange(kit::SearchBar&, const std::string& text) override { log.push_back("text " + text); }

  std::vector<std::string> log;

 private:
  std::shared_ptr<kit::SearchBar> bar_;
};

TEST(SearchBarTest, TakesTheKeyboardWhenShownAndReportsSearchAndCancel) {
  test::ScreenDriver driver;
  auto root = std::make_shared<kit::ViewController>();
  auto nav = std::make_shared<kit::NavigationController>(root);
  driver.show(nav);
  auto screen = std::make_shared<SearchScreen>();
  nav->pushViewController(screen, false);
  driver.pump();

  auto bar = screen->searchBar();
  EXPECT_TRUE(bar->isEditing());
  EXPECT_TRUE(driver.isKeyboardVisible());
  EXPECT_TRUE(driver.isShown("取消"));

  ASSERT_TRUE(driver.type(bar->searchField(), "岚"));
  ASSERT_TRUE(driver.pressReturn(bar->searchField()));
  // One typed character gives one "text" entry, and return adds the "search" entry after it.
  EXPECT_EQ(screen->log, (std::vector<std::string>{"text 岚", "search 岚"}));
  EXPECT_TRUE(driver.isKeyboardVisible());  // a search leaves the keyboard up

  ASSERT_TRUE(driver.tap("取消"));
  EXPECT_EQ(screen->log.back(), "cancel");
}

TEST(SearchBarTest, PlaceholderShowsUntilTypedAndSearchingEmptyTextIsAllowed) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<SearchScreen>();
  auto nav = std::make_shared<kit::NavigationController>(screen);
  driver.show(nav);
  EXPECT_TRUE(driver.isShown("请输入关键字"));
  auto bar = screen->searchBar();
  ASSERT_TRUE(driver.pressReturn(bar->searchField()));
  // Just the prefix with an empty text after it. There is no "text" entry, because nothing was
  // typed before return.
  EXPECT_EQ(screen->log, (std::vector<std::string>{"search "}));
  bar->resignFirstResponder();
  EXPECT_FALSE(driver.isKeyboardVisible());
}

}  // namespace
