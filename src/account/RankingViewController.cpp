#include "account/RankingViewController.h"

#include "account/LevelChangeLayout.h"
#include "api/AccountRequests.h"
#include "app/SessionStore.h"
#include "goods/GoodsViewController.h"
#include "kit/foundation/Value.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"

namespace lz {

namespace {

// The task's text starts after the box's title (10 in, 100 wide) and ends 10 before the edge.
constexpr double kTaskInset = 10 + LevelChangeLayout::kBoxTitleWidth + 10;

std::shared_ptr<kit::Button> roundedButton(const char* title, kit::Color titleColor, kit::Color background) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title);
  button->setTitleColor(titleColor);
  button->setBackgroundColor(background);
  button->setCornerRadius(5);
  return button;
}

}  // namespace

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
  if (!currentView_) currentView_ = LevelChangeLayout::band({currentLabel(), currenNameButton(), topLine()});
  return currentView_;
}

std::shared_ptr<kit::Label> RankingViewController::currentLabel() {
  if (!currentLabel_) currentLabel_ = LevelChangeLayout::titleLabel("当前代理级别");
  return currentLabel_;
}

std::shared_ptr<kit::Button> RankingViewController::currenNameButton() {
  if (!currenNameButton_) {
    currenNameButton_ = LevelChangeLayout::valueButton(SessionStore::text(SessionStore::shared().levelName()));
  }
  return currenNameButton_;
}

std::shared_ptr<kit::View> RankingViewController::topLine() {
  if (!topLine_) topLine_ = PageStyle::line();
  return topLine_;
}

std::shared_ptr<kit::View> RankingViewController::rankView() {
  if (!rankView_) rankView_ = LevelChangeLayout::band({rankLabel(), rankButton(), buttomLine()});
  return rankView_;
}

std::shared_ptr<kit::Label> RankingViewController::rankLabel() {
  if (!rankLabel_) rankLabel_ = LevelChangeLayout::titleLabel("升级代理级别");
  return rankLabel_;
}

std::shared_ptr<kit::Button> RankingViewController::rankButton() {
  if (!rankButton_) {
    rankButton_ = LevelChangeLayout::valueButton(kit::value::description(kit::field(rankDict_, "toLevelName")));
  }
  return rankButton_;
}

std::shared_ptr<kit::View> RankingViewController::buttomLine() {
  if (!buttomLine_) buttomLine_ = PageStyle::line();
  return buttomLine_;
}

std::shared_ptr<kit::View> RankingViewController::conditionView() {
  if (!conditionView_) conditionView_ = LevelChangeLayout::band({conditionLabel(), conditionContentLabel()});
  return conditionView_;
}

std::shared_ptr<kit::Label> RankingViewController::conditionLabel() {
  if (!conditionLabel_) conditionLabel_ = LevelChangeLayout::titleLabel("升级代理任务");
  return conditionLabel_;
}

std::shared_ptr<kit::Label> RankingViewController::conditionContentLabel() {
  if (!conditionContentLabel_) {
    conditionContentLabel_ = std::make_shared<kit::Label>();
    conditionContentLabel_->setText(kit::value::description(kit::field(kit::field(rankDict_, "complete"), "name")));
    conditionContentLabel_->setFont(kit::Font::systemFontOfSize(14));
    conditionContentLabel_->setTextColor(kit::Color::redColor());
    conditionContentLabel_->setNumberOfLines(0);
    // Wraps at the width it gets beside the title, whatever order layout measures it in.
    conditionContentLabel_->setPreferredMaxLayoutWidth(kit::Screen::mainScreen().bounds().width() - kTaskInset);
  }
  return conditionContentLabel_;
}

std::shared_ptr<kit::Button> RankingViewController::cancelButton() {
  if (!cancelButton_) {
    cancelButton_ = roundedButton("取消升级", kit::Color::blackColor(), kit::Color::whiteColor());
    cancelButton_->addTarget(this, &RankingViewController::cancelAction, kit::ControlEvent::TouchUpInside);
  }
  return cancelButton_;
}

std::shared_ptr<kit::Button> RankingViewController::nextButton() {
  if (!nextButton_) {
    nextButton_ = roundedButton("去购买产品", kit::Color::whiteColor(), LevelChangeLayout::kLiveColor);
    nextButton_->addTarget(this, &RankingViewController::buyAciton, kit::ControlEvent::TouchUpInside);
  }
  return nextButton_;
}

// --- Layout -----------------------------------------------------------------------------

void RankingViewController::layoutPageSubviews() {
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
    make.width().equalTo(root->widthAnchor()).multipliedBy(0.5).offset(-22.5);
  });
  nextButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.right().equalTo(root).offset(-15);
    make.top().equalTo(cancelButton());
    make.height().equalTo(LevelChangeLayout::kRowHeight);
    make.width().equalTo(cancelButton());
  });
}

// --- Actions ----------------------------------------------------------------------------

void RankingViewController::cancelAction() {
  road(*this, std::make_shared<CancelGradeApi>())
      .progress("取消中...")
      .onDone([](RankingViewController& self, CancelGradeApi&) {
        std::make_shared<kit::AlertView>("提示", "取消成功", std::weak_ptr<kit::AlertViewDelegate>(), "OK")->show();
        if (auto navigation = self.navigationController()) navigation->popViewControllerAnimated(true);
      })
      .start();
}

void RankingViewController::buyAciton() {
  if (auto navigation = navigationController()) navigation->pushViewController(std::make_shared<GoodsViewController>(), true);
}

}  // namespace lz
