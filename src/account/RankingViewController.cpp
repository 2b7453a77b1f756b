/*
 * Shows a level change that is already under way and offers two ways on: cancel it or go and buy
 * goods. It loads nothing itself: the target level and the task come from rankDict_, the current
 * level from SessionStore. The views are built on first use and read those values at that moment,
 * so rankDict_ must be set before viewDidLoad, or any view getter, runs. Cancelling sends a
 * request and leaves the page when it succeeds; buying only pushes the goods screen.
 */
#include "account/RankingViewController.h"

#include "account/LevelChangeLayout.h"
#include "api/AccountRequests.h"
#include "app/records/SessionStore.h"
#include "goods/GoodsViewController.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "screen/Lazy.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"

namespace lz {

namespace {

// The task's text starts after the box's title (10 in, 100 wide) and ends 10 before the edge.
constexpr double kTaskInset = 10 + LevelChangeLayout::kBoxTitleWidth + 10;

// Gives the two bottom buttons their common shape. It attaches no action; each caller adds its own
// target.
std::shared_ptr<kit::Button> roundedButton(const char* title, kit::Color titleColor, kit::Color background) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title);
  button->setTitleColor(titleColor);
  button->setBackgroundColor(background);
  button->setCornerRadius(5);
  return button;
}

}  // namespace

// Adding the bands builds their labels too, so this is where rankDict_ and the session are read.
// The views are all in the root before layoutPageSubviews ties them together.
void RankingViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(currentView());
  root->addSubview(rankView());
  root->addSubview(conditionView());
  root->addSubview(cancelButton());
  root->addSubview(nextButton());
  layoutPageSubviews();
}

void RankingViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  LevelChangeLayout::configureBar(*this);
}

void RankingViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Views ------------------------------------------------------------------------------

std::shared_ptr<kit::View> RankingViewController::currentView() {
  return lazy(currentView_, [&] { return LevelChangeLayout::band({currentLabel(), currenNameButton(), topLine()}); });
}

std::shared_ptr<kit::Label> RankingViewController::currentLabel() {
  return lazy(currentLabel_, [] { return LevelChangeLayout::titleLabel("当前代理级别"); });
}

std::shared_ptr<kit::Button> RankingViewController::currenNameButton() {
  return lazy(currenNameButton_, [] {
    // Taken from the session once, when the button is built; a level name stored later does not
    // reach this page.
    return LevelChangeLayout::valueButton(SessionStore::text(SessionStore::shared().levelName()));
  });
}

std::shared_ptr<kit::View> RankingViewController::topLine() {
  return lazy(topLine_, [] { return PageStyle::line(); });
}

std::shared_ptr<kit::View> RankingViewController::rankView() {
  return lazy(rankView_, [&] { return LevelChangeLayout::band({rankLabel(), rankButton(), buttomLine()}); });
}

std::shared_ptr<kit::Label> RankingViewController::rankLabel() {
  return lazy(rankLabel_, [] { return LevelChangeLayout::titleLabel("升级代理级别"); });
}

std::shared_ptr<kit::Button> RankingViewController::rankButton() {
  return lazy(rankButton_, [&] {
    // Read once as well: calling setRankDict after this point changes the stored data but not the
    // title.
    return LevelChangeLayout::valueButton(kit::value::description(kit::field(rankDict_, "toLevelName")));
  });
}

std::shared_ptr<kit::View> RankingViewController::buttomLine() {
  return lazy(buttomLine_, [] { return PageStyle::line(); });
}

std::shared_ptr<kit::View> RankingViewController::conditionView() {
  return lazy(conditionView_, [&] { return LevelChangeLayout::band({conditionLabel(), conditionContentLabel()}); });
}

std::shared_ptr<kit::Label> RankingViewController::conditionLabel() {
  return lazy(conditionLabel_, [] { return LevelChangeLayout::titleLabel("升级代理任务"); });
}

std::shared_ptr<kit::Label> RankingViewController::conditionContentLabel() {
  return lazy(conditionContentLabel_, [&] {
    auto made = std::make_shared<kit::Label>();
    // Here "complete" is read as a single object whose "name" is the task, not as the list of
    // conditions that MyRankViewController goes through.
    made->setText(kit::value::description(kit::field(kit::field(rankDict_, "complete"), "name")));
    made->setFont(kit::Font::systemFontOfSize(14));
    made->setTextColor(kit::Color::redColor());
    // Zero lifts the limit on lines, so a long task can wrap instead of being cut.
    made->setNumberOfLines(0);
    // Wraps at the width it gets beside the title, whatever order layout measures it in.
    made->setPreferredMaxLayoutWidth(kit::Screen::mainScreen().bounds().width() - kTaskInset);
    return made;
  });
}

std::shared_ptr<kit::Button> RankingViewController::cancelButton() {
  return lazy(cancelButton_, [&] {
    auto made = roundedButton("取消升级", kit::Color::blackColor(), kit::Color::whiteColor());
    made->addTarget(this, &RankingViewController::cancelAction, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

std::shared_ptr<kit::Button> RankingViewController::nextButton() {
  return lazy(nextButton_, [&] {
    auto made = roundedButton("去购买产品", kit::Color::whiteColor(), LevelChangeLayout::kLiveColor);
    made->addTarget(this, &RankingViewController::buyAciton, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

// --- Layout -----------------------------------------------------------------------------

void RankingViewController::layoutPageSubviews() {
  // Works from top to bottom: two rows, the task box, then the two buttons side by side. The
  // constraints are made once, as nothing on the page changes after it is built.
  auto root = view();
  LevelChangeLayout::placeRow(root, {currentView(), currentLabel(), currenNameButton(), topLine()}, root->topAnchor());
  LevelChangeLayout::placeRow(root, {rankView(), rankLabel(), rankButton(), buttomLine()},
                              currentView()->bottomAnchor());

  auto box = conditionView();
  auto title = conditionLabel();
  auto task = conditionContentLabel();
  LevelChangeLayout::placeBoxTitle(title, box);
  // The text stands centred in a label at least as tall as the title, and the box ends 5
  // points below it, so a long task pushes the box and the buttons down.
  task->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(title->rightAnchor());
    make.right().equalTo(box).offset(-10);
    make.top().equalTo(box).offset(5);
    // With 5 points above and 5 below, this minimum makes the box at least kRowHeight tall: 5 +
    // (kRowHeight - 10) + 5. A one-line task therefore gives a box as high as a row, and only
    // longer text stretches it.
    make.height().greaterThanOrEqualTo(LevelChangeLayout::kRowHeight - 10);
  });
  box->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(rankView()->bottomAnchor()).offset(10);
    make.bottom().equalTo(task->bottomAnchor()).offset(5);
  });
  cancelButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(root).offset(15);
    make.top().equalTo(box->bottomAnchor()).offset(20);
    make.height().equalTo(LevelChangeLayout::kRowHeight);
    // Half the width less 22.5 leaves room for three gaps of 15: at both edges and between the
    // buttons. On a root 375 wide each button gets 187.5 - 22.5 = 165, and 15 + 165 + 15 + 165 +
    // 15 is 375 again.
    make.width().equalTo(root->widthAnchor()).multipliedBy(0.5).offset(-22.5);
  });
  nextButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(root).offset(-15);
    // Top and width are taken from the cancel button, so the pair stays level and equally wide
    // when the box above grows or the margins change.
    make.top().equalTo(cancelButton());
    make.height().equalTo(LevelChangeLayout::kRowHeight);
    make.width().equalTo(cancelButton());
  });
}

// --- Actions ----------------------------------------------------------------------------

void RankingViewController::cancelAction() {
  // The page is left only in the success callback, so until the server confirms the cancellation
  // the level change stays on screen.
  road(*this, std::make_shared<CancelGradeApi>())
      .progress("取消中...")
      .onDone([](RankingViewController& self, CancelGradeApi&) {
        NoticeAlert::show("取消成功", "提示");
        if (auto navigation = self.navigationController()) navigation->popViewControllerAnimated(true);
      })
      .start();
}

// Sends no request and does not touch the application; this page stays below the goods screen in
// the navigation stack.
void RankingViewController::buyAciton() {
  if (auto navigation = navigationController()) navigation->pushViewController(std::make_shared<GoodsViewController>(), true);
}

}  // namespace lz
