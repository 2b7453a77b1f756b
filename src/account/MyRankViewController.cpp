/*
 * Lets an agent pick a new level and apply for it. viewDidLoad builds the page with an idle apply
 * button and sends ChangeGradeApi; the reply fills levelArray_ and isFull_ and shows the first
 * level in the list. A tap on the level row opens a sheet of the same levels, and a pick repeats
 * the two steps of the first load: showLevel for the name and levelId_, then loadCoditionView for
 * the rows and the button. upgradeAction later sends whatever levelId_ holds, so the name on
 * screen and the level applied for have to change together.
 */
#include "account/MyRankViewController.h"

#include "account/AuditViewController.h"
#include "account/LevelChangeLayout.h"
#include "api/AccountRequests.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "screen/Lazy.h"
#include "screen/MessageShowView.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"

namespace lz {

namespace {

// Background of the apply button while it has no target; the live colour comes from
// LevelChangeLayout.
const kit::Color kIdleBlue = kit::Color::rgb(141, 198, 238);
const kit::Color kMetGreen = kit::Color::rgb(39, 201, 23);

}  // namespace

// The four views go into the root before layoutPageSubviews because the constraints tie them to
// the root and to one another.
void MyRankViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(currentView());
  root->addSubview(rankView());
  root->addSubview(conditionView());
  root->addSubview(nextButton());
  layoutPageSubviews();
  loadData();
  // Until the reply arrives levelArray_ is an empty array, so an early tap opens a sheet without
  // levels.
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(this, &MyRankViewController::selectLevel);
  rankView()->addGestureRecognizer(tap);
}

void MyRankViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  LevelChangeLayout::configureBar(*this);
}

void MyRankViewController::backAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Views ------------------------------------------------------------------------------

std::shared_ptr<kit::View> MyRankViewController::currentView() {
  // Building a band asks for its children through their own getters, so the first call to
  // currentView also creates the labels, button and line inside it.
  return lazy(currentView_, [&] { return LevelChangeLayout::band({currentLabel(), currenNameButton(), topLine()}); });
}

std::shared_ptr<kit::Label> MyRankViewController::currentLabel() {
  return lazy(currentLabel_, [] { return LevelChangeLayout::titleLabel("当前代理级别"); });
}

std::shared_ptr<kit::Button> MyRankViewController::currenNameButton() {
  // A stand-by title, replaced by currentLevelName once loadData gets its reply.
  return lazy(currenNameButton_, [] { return LevelChangeLayout::valueButton("总代理"); });
}

std::shared_ptr<kit::View> MyRankViewController::topLine() {
  return lazy(topLine_, [] { return PageStyle::line(); });
}

std::shared_ptr<kit::View> MyRankViewController::rankView() {
  return lazy(rankView_, [&] { return LevelChangeLayout::band({rankLabel(), rankLevelLabel(), buttomLine()}); });
}

std::shared_ptr<kit::Label> MyRankViewController::rankLabel() {
  return lazy(rankLabel_, [] { return LevelChangeLayout::titleLabel("升级代理级别"); });
}

std::shared_ptr<kit::Label> MyRankViewController::rankLevelLabel() {
  return lazy(rankLevelLabel_, [] {
    // Stays blank until showLevel runs, and so for good when the reply offers no level.
    auto made = LevelChangeLayout::titleLabel("");
    made->setTextColor(kit::Color::darkGrayColor());
    return made;
  });
}

std::shared_ptr<kit::View> MyRankViewController::buttomLine() {
  return lazy(buttomLine_, [] { return PageStyle::line(); });
}

std::shared_ptr<kit::View> MyRankViewController::conditionView() {
  return lazy(conditionView_, [&] { return LevelChangeLayout::band({conditionLabel()}); });
}

std::shared_ptr<kit::Label> MyRankViewController::conditionLabel() {
  return lazy(conditionLabel_, [] { return LevelChangeLayout::titleLabel("升级代理条件"); });
}

std::shared_ptr<kit::Button> MyRankViewController::nextButton() {
  return lazy(nextButton_, [&] {
    auto made = std::make_shared<kit::Button>();
    made->setTitle("申请调级");
    made->setTitleColor(kit::Color::whiteColor());
    made->setCornerRadius(5);
    // This calls showApplyLive with the new button, not setApplyLive: that one goes through
    // nextButton(), and nextButton_ is still empty while this builder runs, so it would start the
    // builder again without end.
    showApplyLive(*made, false);
    return made;
  });
}

// --- Layout -----------------------------------------------------------------------------

void MyRankViewController::layoutPageSubviews() {
  // The page is a chain from top to bottom: current level, level row, condition box, button. Each
  // hangs on the bottom of the one above, so the button moves down by itself when the box grows.
  auto root = view();
  LevelChangeLayout::placeRow(root, {currentView(), currentLabel(), currenNameButton(), topLine()}, root->topAnchor());
  LevelChangeLayout::placeRow(root, {rankView(), rankLabel(), rankLevelLabel(), buttomLine()},
                              currentView()->bottomAnchor());
  auto title = conditionLabel();
  LevelChangeLayout::placeBoxTitle(title, conditionView());
  // There are no condition rows yet, so the box is first closed at its title.
  fitConditionView(title);
  nextButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root).inset(15);
    make.top().equalTo(conditionView()->bottomAnchor()).offset(20);
    make.height().equalTo(LevelChangeLayout::kRowHeight);
  });
}

// The box ends 10 points below its last condition row (at its title without rows).
void MyRankViewController::fitConditionView(const std::shared_ptr<kit::View>& lastRow) {
  auto root = view();
  const double below = lastRow == conditionLabel_ ? 0 : 10;
  // The constraints are remade, not added to, because the box's bottom moves to another row with
  // each level shown. With three rows 39 points apart, the last ends 78 points below the first,
  // and the box 10 points after that.
  conditionView()->remakeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    make.top().equalTo(rankView()->bottomAnchor()).offset(10);
    make.bottom().equalTo(lastRow->bottomAnchor()).offset(below);
  });
}

// --- Load -------------------------------------------------------------------------------

void MyRankViewController::loadData() {
  road(*this, std::make_shared<ChangeGradeApi>())
      .progress("加载中...")
      .onDone([](MyRankViewController& self, ChangeGradeApi& api) {
        const kit::Json& result = api.result();
        // Set ahead of the check for an empty list, so the current level is shown even when there
        // is nothing to upgrade to.
        self.currenNameButton()->setTitle(kit::value::description(kit::field(result, "currentLevelName")));
        const kit::Json& levels = kit::field(result, "upgradeLevels");
        // Anything but an array becomes an empty one, so the emptiness check here and the loop and
        // index check of the level sheet can rely on an array.
        self.levelArray_ = levels.is_array() ? levels : kit::Json::array();
        self.isFull_ = kit::value::boolValue(kit::field(result, "isFull"));
        // No level on offer leaves the level row, the conditions and the button idle.
        if (self.levelArray_.empty()) return;
        // A reference into levelArray_, which neither of the next two calls changes.
        const kit::Json& first = self.levelArray_.front();
        self.showLevel(first);
        self.loadCoditionView(kit::field(first, "complete"), kit::value::integerValue(kit::field(first, "isCanUpgrade")));
      })
      // This refusal carries its text under "msgs", not "error".
      .onRefused([](MyRankViewController&, ChangeGradeApi& api) {
        MessageShowView::showMessage(kit::value::description(kit::field(kit::field(api.reply(), "msgs"), "error")));
      })
      .start();
}

// Sets the visible name and the id to send from the same entry, so they can't drift apart. The id
// is the entry's whole number as text: a level of 3 is kept as "3".
void MyRankViewController::showLevel(const kit::Json& level) {
  rankLevelLabel()->setText(kit::value::description(kit::field(level, "level_name")));
  levelId_ = kit::format("%lld", kit::value::integerValue(kit::field(level, "level")));
}

// --- Conditions -------------------------------------------------------------------------

void MyRankViewController::loadCoditionView(const kit::Json& conditions, long long complete) {
  // Only adds rows, so the rows of an earlier level must have left the box before the call, as
  // actionSheetClickedButtonAtIndex sees to. Each new label is handed on as the anchor for the
  // next; it is null for the first row and stays null when conditions is empty or not an array,
  // and then the box closes at its title.
  std::shared_ptr<kit::Label> last;
  if (conditions.is_array()) {
    for (const auto& condition : conditions) last = addConditionRow(condition, last);
  }
  fitConditionView(last ? std::static_pointer_cast<kit::View>(last) : conditionLabel());
  // The button follows the server's flag alone; the state of the single conditions only colours
  // their rows.
  setApplyLive(complete != 0);
}

// One condition: its text, green when met and red when not, and a tick or a cross at the
// right. Rows follow each other every 39 points, the first centred on the box's title.
std::shared_ptr<kit::Label> MyRankViewController::addConditionRow(const kit::Json& condition,
                                                                  const std::shared_ptr<kit::Label>& previous) {
  const bool met = kit::value::boolValue(kit::field(condition, "status"));
  auto box = conditionView();
  auto title = conditionLabel();
  auto label = std::make_shared<kit::Label>();
  label->setText(kit::value::description(kit::field(condition, "name")));
  label->setFont(kit::Font::systemFontOfSize(14));
  label->setTextColor(met ? kMetGreen : kit::Color::redColor());
  label->setTextAlignment(kit::TextAlignment::Left);
  auto mark = std::make_shared<kit::Button>();
  mark->setImage(kit::Image::named(met ? "right_" : "wrong_"));
  box->addSubview(label);
  box->addSubview(mark);
  label->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(title->rightAnchor()).offset(20);
    // Keeps long text clear of the mark: that is 13 wide and ends 30 from the box's right edge, so
    // it begins 43 from the edge, 7 points after the furthest the text can reach.
    make.right().lessThanOrEqualTo(box->rightAnchor()).offset(-50);
    make.height().equalTo(LevelChangeLayout::kRowHeight);
    if (previous) {
      // The row starts 5 points above the end of the previous one, which makes the step from row
      // to row kRowHeight less 5.
      make.top().equalTo(previous->bottomAnchor()).offset(-5);
    } else {
      make.centerY().equalTo(title);
    }
  });
  mark->makeConstraints([&](kit::ConstraintMaker& make) {
    make.width().height().equalTo(13);
    make.right().equalTo(box).offset(-30);
    make.centerY().equalTo(label);
  });
  return label;
}

void MyRankViewController::setApplyLive(bool live) { showApplyLive(*nextButton(), live); }

// Takes the button as an argument so that the builder in nextButton can use it before the field is
// set. Targets are cleared first on every call: going from a live level to an idle one must leave
// no target behind, and going from live to live must leave just one.
void MyRankViewController::showApplyLive(kit::Button& button, bool live) {
  button.setBackgroundColor(live ? LevelChangeLayout::kLiveColor : kIdleBlue);
  button.removeAllTargets();
  if (live) button.addTarget(this, &MyRankViewController::upgradeAction, kit::ControlEvent::TouchUpInside);
}

// --- Level sheet ------------------------------------------------------------------------

void MyRankViewController::selectLevel() {
  // A new sheet for each tap, so its buttons match the current levelArray_. The levels are added
  // in array order, which the index arithmetic in actionSheetClickedButtonAtIndex depends on.
  levelSheet_ = std::make_shared<kit::ActionSheet>("选择等级", kit::weakFrom(this), "取消");
  levelSheet_->setTag(kLevelSheetTag);
  for (const auto& level : levelArray_) levelSheet_->addButtonWithTitle(kit::value::description(kit::field(level, "level_name")));
  levelSheet_->showInView(view());
}

void MyRankViewController::actionSheetClickedButtonAtIndex(kit::ActionSheet&, long buttonIndex) {
  // Index 0 is the cancel button and levels start at 1. With three levels, 1 to 3 are accepted, 2
  // picks levelArray_[1], and 0, 4 or a negative index leaves the page as it was.
  if (buttonIndex < 1 || static_cast<std::size_t>(buttonIndex) > levelArray_.size()) return;
  const kit::Json& level = levelArray_[static_cast<std::size_t>(buttonIndex - 1)];
  showLevel(level);
  // Walks a copy of the list, since removing a subview changes the list the view itself holds.
  for (const auto& subview : std::vector<std::shared_ptr<kit::View>>(conditionView()->subviews())) {
    subview->removeFromSuperview();
  }
  // The loop takes out the title along with the rows; it has to be back in the box before new rows
  // are tied to it.
  conditionView()->addSubview(conditionLabel());
  loadCoditionView(kit::field(level, "complete"), kit::value::integerValue(kit::field(level, "isCanUpgrade")));
}

// --- Apply ------------------------------------------------------------------------------

void MyRankViewController::upgradeAction() {
  // isFull_ decides the way: false opens the audit form and sends nothing, true sends the
  // application. loadData stores isFull_ before it can make the button live, so a tap acts on the
  // server's value and not on the initial false.
  auto navigation = navigationController();
  if (!isFull_) {
    if (navigation) navigation->pushViewController(std::make_shared<AuditViewController>(), true);
    return;
  }
  // One application at a time: a second tap while it is sent does nothing.
  road(*this, std::make_shared<UpgradeApi>(levelId_, std::nullopt, "", "", "", "", ""))
      .progress("处理中...")
      .guardedBy(applyGuard_)
      .onDone([](MyRankViewController& self, UpgradeApi&) {
        NoticeAlert::show("申请成功！", "提示");
        if (auto navigation = self.navigationController()) navigation->popViewControllerAnimated(true);
      })
      .start();
}

}  // namespace lz
