/*
 * Lets the user rate a superior with stars and a comment, below a card filled from the server.
 * viewDidLoad builds the views, ties them together and sends the request for the card; its answer
 * fills the labels and is also kept in strings, which changeTeamAction hands to the next page. The
 * star bar reports its changes back here, where they become the text in score_ that submitAction
 * sends with the comment.
 */
#include "team/ScoreViewController.h"
#include "screen/Palette.h"

#include "api/TeamRequests.h"
#include "kit/foundation/Value.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "screen/Lazy.h"
#include "screen/NoticeAlert.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"
#include "team/ChangeTeamInfoViewController.h"
#include "team/TeamStyle.h"

namespace lz {

namespace {

constexpr double kScoreCardHeight = 188;
constexpr double kScoreAreaHeight = 300;

}  // namespace

// The views must be in the tree before layoutPageSubviews ties them to each other. The card is
// asked for here and not at each appearance, so coming back from the team-change page sends no
// second request.
void ScoreViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(scrollView());
  scrollView()->addSubview(containerView());
  containerView()->addSubview(informationView());
  containerView()->addSubview(scoreView());
  scoreView()->addSubview(scoreLabel());
  scoreView()->addSubview(line2View());
  scoreView()->addSubview(starRateView());
  scoreView()->addSubview(evaluateTextView());
  containerView()->addSubview(submitButton());
  layoutPageSubviews();
  loadData();
}

void ScoreViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setupConfigureView();
}

void ScoreViewController::setupConfigureView() {
  PageStyle::showBar(*this, "上级打分");
  view()->setBackgroundColor(palette::kPage);
  navigationItem()->setRightBarButtonItem(std::make_shared<kit::BarButtonItem>(
      "申请更换团队", kit::BarButtonItemStyle::Plain, this, &ScoreViewController::changeTeamAction));
}

// The superior's card; values the reply lacks stay empty.
void ScoreViewController::loadData() {
  road(*this, std::make_shared<GetScoreInformationApi>())
      .onDone([](ScoreViewController& self, GetScoreInformationApi& api) {
        const kit::Json& result = api.result();
        auto text = [&](const char* key) { return kit::value::description(kit::field(result, key)); };
        auto card = self.informationView();
        kit::ImageLoader::shared().setImageWithURL(card->logoImageView(), text("portrait"));
        card->nickContentLabel()->setText(text("mobile"));
        card->nameContentLabel()->setText(text("cid_name"));
        card->levelContentLabel()->setText(text("level_name"));
        // Kept besides the labels because changeTeamAction passes them on; until the answer comes
        // they are empty.
        self.imageUrl_ = text("portrait");
        self.mobile_ = text("mobile");
        self.name_ = text("cid_name");
        self.level_ = text("level_name");
      })
      .start();
}

void ScoreViewController::starRateViewScorePercentDidChange(kit::StarRateView&, double newScorePercent) {
  // The 5 is the number of stars given to the star bar in starRateView(), and both must change
  // together. A share of 0.6 gives "3"; "%.f" rounds to a whole number, so 0.72, which is 3.6
  // stars, gives "4".
  score_ = kit::format("%.f", newScorePercent * 5);
}

// No overlay; while a rating is on its way "提交" sends nothing.
void ScoreViewController::submitAction() {
  // score_ starts at "5" to match the full bar, so a rating sent without touching the stars
  // carries five. The comment is taken as it stands at the tap, also when empty.
  road(*this, std::make_shared<SubmitScoreApi>(score_, evaluateTextView()->text()))
      .guardedBy(submitGuard_)
      .onDone([](ScoreViewController& self, SubmitScoreApi&) {
        NoticeAlert::show("打分成功");
        // The screen may no longer be in a navigation stack when the answer arrives; then there is
        // nothing to pop.
        if (auto navigation = self.navigationController()) navigation->popViewControllerAnimated(true);
      })
      .onRefused([](ScoreViewController&, SubmitScoreApi& api) { NoticeAlert::show(api.errorMsg().value_or("")); })
      .start();
}

void ScoreViewController::changeTeamAction() {
  auto navigation = navigationController();
  if (!navigation) return;
  auto page = std::make_shared<ChangeTeamInfoViewController>();
  // Set before the push, so the new page has them when it comes on show. If the card has not
  // loaded yet, it gets empty strings.
  page->setImageUrl(imageUrl_);
  page->setMobile(mobile_);
  page->setName(name_);
  page->setLevel(level_);
  navigation->pushViewController(page, true);
}

// --- Views ------------------------------------------------------------------------------

void ScoreViewController::layoutPageSubviews() {
  auto root = view();
  auto scroll = scrollView();
  auto container = containerView();
  auto area = scoreView();
  scroll->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
  // The edges make the container the scroll content, the equal width rules out sideways scrolling,
  // and the button's bottom decides the height: 188 + 10 + 300 + 40 + 44 + 10 gives 592. On a
  // lower screen the page scrolls. Without the tie to the button the content would have no height
  // of its own.
  container->makeConstraints([&](kit::ConstraintMaker& make) {
    make.edges().equalTo(scroll);
    make.width().equalTo(scroll);
    make.bottom().equalTo(submitButton()->bottomAnchor()).offset(10);
  });
  informationView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(container);
    make.height().equalTo(kScoreCardHeight);
  });
  area->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(container);
    make.top().equalTo(informationView()->bottomAnchor()).offset(10);
    make.height().equalTo(kScoreAreaHeight);
  });
  scoreLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(area).offset(20);
    make.top().equalTo(area).offset(10);
  });
  line2View()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(area);
    make.height().equalTo(1);
    make.top().equalTo(scoreLabel()->bottomAnchor()).offset(10);
  });
  // Top and bottom are both tied, so the height follows from the area: the star bar ends at 60 +
  // 44 = 104, the box starts at 124 and ends at 280 of 300, which leaves it 156. A lower
  // kScoreAreaHeight comes wholly out of this box.
  evaluateTextView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(area).inset(20);
    make.top().equalTo(starRateView()->bottomAnchor()).offset(20);
    make.bottom().equalTo(area).offset(-20);
  });
  submitButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(root).offset(10);
    make.right().equalTo(root).offset(-20);
    make.top().equalTo(area->bottomAnchor()).offset(40);
    make.height().equalTo(44);
  });
}

const std::shared_ptr<kit::ScrollView>& ScoreViewController::scrollView() {
  return lazy(scrollView_, [] {
    auto made = std::make_shared<kit::ScrollView>();
    made->setUserInteractionEnabled(true);
    return made;
  });
}

const std::shared_ptr<kit::View>& ScoreViewController::containerView() {
  return lazy(containerView_, [] {
    auto made = std::make_shared<kit::View>();
    made->setBackgroundColor(palette::kPage);
    return made;
  });
}

const std::shared_ptr<InformationView>& ScoreViewController::informationView() {
  return lazy(informationView_, [] {
    auto made = InformationView::create(kit::Rect());
    made->setUserInteractionEnabled(true);
    return made;
  });
}

const std::shared_ptr<kit::View>& ScoreViewController::scoreView() {
  return lazy(scoreView_, [] {
    auto made = TeamStyle::whiteView();
    made->setUserInteractionEnabled(true);
    return made;
  });
}

const std::shared_ptr<kit::Label>& ScoreViewController::scoreLabel() {
  return lazy(scoreLabel_, [] { return TeamStyle::label("打分"); });
}

const std::shared_ptr<kit::View>& ScoreViewController::line2View() {
  return lazy(line2View_, [] { return TeamStyle::line(palette::kDarkGrey); });
}

// Full at first; the screen hears its changes only after that, so the start reports nothing.
const std::shared_ptr<kit::StarRateView>& ScoreViewController::starRateView() {
  return lazy(starRateView_, [&] {
    // The bar is placed by its frame and not by constraints, with 50 free at each side: a screen
    // 375 wide gives a bar of 275.
    const double width = kit::Screen::mainScreen().bounds().width() - 100;
    auto made = std::make_shared<kit::StarRateView>(kit::Rect(50, 60, width, 44), 5);
    made->setScorePercent(1);
    made->setHasAnimation(true);
    made->setDelegate(kit::weakFrom(this));
    return made;
  });
}

const std::shared_ptr<kit::PlaceholderTextArea>& ScoreViewController::evaluateTextView() {
  return lazy(evaluateTextView_, [] {
    auto made = std::make_shared<kit::PlaceholderTextArea>();
    made->setPlaceholder("请在此输入对上级的评价");
    made->setBorderWidth(1);
    made->setBorderColor(palette::kPage);
    made->setCornerRadius(5);
    return made;
  });
}

const std::shared_ptr<kit::Button>& ScoreViewController::submitButton() {
  return lazy(submitButton_, [&] {
    auto made = PageStyle::actionButton("提交");
    made->titleLabel()->setFont(kit::Font::systemFontOfSize(16));
    made->addTarget(this, &ScoreViewController::submitAction, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

}  // namespace lz
