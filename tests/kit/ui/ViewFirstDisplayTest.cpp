// The first-display hook: a view that builds its content when it is first shown does so once,
// in the first layout pass that finds it on screen, and what it builds is laid out at once.
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Builds one label pinned to its top left when first shown, with the text it was given by
// then; a text given later is not picked up.
class FirstDisplayBoard : public kit::View {
 public:
  void willFirstDisplay() override {
    ++builds;
    label = std::make_shared<kit::Label>();
    label->setText(text);
    addSubview(label);
    label->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().top().equalToSuperview().offset(10);
      make.width().equalTo(100);
      make.height().equalTo(20);
    });
  }
  std::string text = "first";
  std::shared_ptr<kit::Label> label;
  int builds = 0;
};

class FirstDisplayScreen : public kit::ViewController {
 public:
  void viewDidLoad() override {
    kit::ViewController::viewDidLoad();
    board->setFrame(kit::Rect(0, 100, 375, 200));
    view()->addSubview(board);
  }
  std::shared_ptr<FirstDisplayBoard> board = std::make_shared<FirstDisplayBoard>();
};

TEST(ViewFirstDisplayTest, RunsOnceWhenShownAndPlacesWhatItBuilds) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<FirstDisplayScreen>();
  screen->view()->layoutIfNeeded();
  EXPECT_EQ(screen->board->builds, 0) << "not in a window: nothing is displayed";
  EXPECT_FALSE(screen->board->hasDisplayed());

  driver.show(screen);
  ASSERT_EQ(screen->board->builds, 1);
  EXPECT_TRUE(screen->board->hasDisplayed());
  EXPECT_EQ(screen->board->label->frame(), kit::Rect(10, 10, 100, 20));
  EXPECT_TRUE(driver.isShown("first"));

  screen->board->text = "later";
  screen->board->setFrame(kit::Rect(0, 100, 375, 300));
  driver.pump();
  screen->board->removeFromSuperview();
  screen->view()->addSubview(screen->board);
  driver.pump();
  EXPECT_EQ(screen->board->builds, 1);
  EXPECT_TRUE(driver.isShown("first"));
  EXPECT_FALSE(driver.isShown("later"));
}

TEST(ViewFirstDisplayTest, WaitsWhileItOrASuperviewIsHidden) {
  struct Case {
    const char* what;
    bool hideBoard;
  };
  for (const Case& c : {Case{"the view hidden", true}, Case{"its superview hidden", false}}) {
    SCOPED_TRACE(c.what);
    test::ScreenDriver driver;
    auto screen = std::make_shared<FirstDisplayScreen>();
    auto holder = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 400));
    screen->view()->addSubview(holder);
    holder->addSubview(screen->board);
    auto& hidden = c.hideBoard ? static_cast<kit::View&>(*screen->board) : *holder;
    hidden.setHidden(true);
    driver.show(screen);
    EXPECT_EQ(screen->board->builds, 0);

    hidden.setHidden(false);
    driver.pump();
    EXPECT_EQ(screen->board->builds, 1);
    EXPECT_TRUE(driver.isShown("first"));
  }
}

}  // namespace
