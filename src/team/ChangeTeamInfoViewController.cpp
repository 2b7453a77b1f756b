/*
 * Shows the agent's details and lets the server's answer decide whether a change of team can be
 * applied for. viewDidLoad builds the page once, while each appearance asks the server again, so
 * coming back from the form refreshes the state. showChangeInfo turns the answer into the visible
 * card, isChange_ and value_, then sets up the button to match. submitAction hands value_ to the
 * form it pushes.
 */
#include "team/ChangeTeamInfoViewController.h"
#include "screen/Palette.h"

#include "api/TeamRequests.h"
#include "kit/foundation/Value.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"
#include "team/ChangeTeamViewController.h"
#include "team/TeamStyle.h"

namespace lz {

namespace {

constexpr double kChangeCardHeight = 188;
constexpr double kChangeScoreCardHeight = 100;
// The system's plain grey: half white.
constexpr kit::Color kChangeClosedColor = kit::Color::white(0.5);

}  // namespace

void ChangeTeamInfoViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(scrollView());
  scrollView()->addSubview(containerView());
  containerView()->addSubview(informationView());
  containerView()->addSubview(teamInfoView());
  containerView()->addSubview(cancelView());
  containerView()->addSubview(submitButton());
  layoutPageSubviews();
}

void ChangeTeamInfoViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setupConfigureView();
  loadData();
}

void ChangeTeamInfoViewController::setupConfigureView() {
  setTitle("申请更换团队");
  view()->setBackgroundColor(palette::kPage);
  setupBackButton();
}

// A refusal or a failure leaves the cards and the button as they were.
void ChangeTeamInfoViewController::loadData() {
  road(*this, std::make_shared<GetChangeInfoApi>())
      .progress("加载中")
      .onDone([](ChangeTeamInfoViewController& self, GetChangeInfoApi& api) { self.showChangeInfo(api.result()); })
      .start();
}

// The score card is filled whatever the outcome; the two statuses decide which card shows
// and whether the agent may apply, and `is_replace` whether it already has.
void ChangeTeamInfoViewController::showChangeInfo(const kit::Json& result) {
  const kit::Json& score = kit::field(result, "score");
  const kit::Json& freeze = kit::field(result, "parentFreeze");
  const bool isReplace = kit::value::boolValue(kit::field(result, "is_replace"));

  auto card = teamInfoView();
  card->titleLabel()->setText(kit::value::description(kit::field(score, "description")));
  // The score is divided by ten for the stars but shown undivided in the label: a value of 8 gives
  // the star view 0.8 and the text "8分".
  card->starRateView()->setScorePercent(kit::value::doubleValue(kit::field(score, "value")) / 10);
  card->scoreLabel()->setText(kit::value::description(kit::field(score, "value")) + "分");

  const bool scoreAllows = kit::value::integerValue(kit::field(score, "status")) >= 1;
  const bool cancelled = kit::value::integerValue(kit::field(freeze, "status")) >= 1;
  // The score is tested first, so it wins when both statuses are 1 or more: both cards are hidden
  // and value_ becomes kScoreType, not kCancelledType.
  if (scoreAllows) {
    card->setHidden(true);
    cancelView()->setHidden(true);
    isChange_ = true;
    value_ = kScoreType;
  } else if (cancelled) {
    card->setHidden(true);
    cancelView()->setHidden(false);
    isChange_ = true;
    value_ = kCancelledType;
  } else {
    card->setHidden(false);
    cancelView()->setHidden(true);
    // value_ keeps what it held before; with isChange_ false the button gets no target below, so
    // that old kind is not passed on to a form.
    isChange_ = false;
  }

  auto button = submitButton();
  // This runs after each successful load, so without clearing, targets from earlier loads would
  // remain: a closed button could still open the form.
  button->removeAllTargets();
  // An application already made outranks permission to apply: with a score status of 1 and
  // is_replace true, the button is grey, reads "已经申请" and has no target.
  if (isReplace) {
    button->setTitle("已经申请");
    button->setBackgroundColor(kChangeClosedColor);
  } else if (isChange_) {
    button->setTitle("提交申请");
    button->setBackgroundColor(TeamStyle::kButtonColor);
    button->addTarget(this, &ChangeTeamInfoViewController::submitAction, kit::ControlEvent::TouchUpInside);
  } else {
    button->setTitle("不能申请");
    button->setBackgroundColor(kChangeClosedColor);
  }
}

void ChangeTeamInfoViewController::submitAction() {
  auto navigation = navigationController();
  if (!navigation) return;
  auto form = std::make_shared<ChangeTeamViewController>();
  // Set before the push, so the form already knows the kind of application when it comes on
  // screen.
  form->setValue(value_);
  navigation->pushViewController(form, true);
}

// --- Views ------------------------------------------------------------------------------

void ChangeTeamInfoViewController::layoutPageSubviews() {
  auto root = view();
  auto scroll = scrollView();
  auto container = containerView();
  scroll->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
  container->makeConstraints([&](kit::ConstraintMaker& make) {
    // The edges tie the container to the scroll view's content and the equal width rules out
    // sideways scrolling. The height follows from the chain of cards down to the button: 188 + 20
    // + 100 + 30 + 44 + 20 = 402.
    make.edges().equalTo(scroll);
    make.width().equalTo(scroll);
    make.bottom().equalTo(submitButton()->bottomAnchor()).offset(20);
  });
  informationView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(container);
    make.height().equalTo(kChangeCardHeight);
  });
  // Both cards take the same place, from 208 to 308 in the container, so swapping them moves
  // nothing else. The list spells out the base pointer type because the two cards are of different
  // classes.
  for (const std::shared_ptr<kit::View>& card : {std::shared_ptr<kit::View>(teamInfoView()),
                                                std::shared_ptr<kit::View>(cancelView())}) {
    card->makeConstraints([&](kit::ConstraintMaker& make) {
      make.left().right().equalTo(container);
      make.top().equalTo(informationView()->bottomAnchor()).offset(20);
      make.height().equalTo(kChangeScoreCardHeight);
    });
  }
  submitButton()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root).inset(20);
    // Hangs from the score card even while that card is hidden; a hidden view keeps its
    // constraints, so the button stays at 338 in every state.
    make.top().equalTo(teamInfoView()->bottomAnchor()).offset(30);
    make.height().equalTo(44);
  });
}

const std::shared_ptr<kit::ScrollView>& ChangeTeamInfoViewController::scrollView() {
  return lazy(scrollView_, [] {
    auto made = std::make_shared<kit::ScrollView>();
    made->setUserInteractionEnabled(true);
    return made;
  });
}

const std::shared_ptr<kit::View>& ChangeTeamInfoViewController::containerView() {
  return lazy(containerView_, [] {
    auto made = std::make_shared<kit::View>();
    made->setBackgroundColor(palette::kPage);
    made->setUserInteractionEnabled(true);
    return made;
  });
}

// The handed-in values show once, when the card is built.
const std::shared_ptr<InformationView>& ChangeTeamInfoViewController::informationView() {
  // viewDidLoad asks for this card, so imageUrl_, mobile_, name_ and level_ must be set before the
  // page's view loads; a later change does not reach the labels.
  return lazy(informationView_, [&] {
    auto made = InformationView::create(kit::Rect());
    made->setUserInteractionEnabled(true);
    kit::ImageLoader::shared().setImageWithURL(made->logoImageView(), imageUrl_);
    made->nickContentLabel()->setText(mobile_);
    made->nameContentLabel()->setText(name_);
    made->levelContentLabel()->setText(level_);
    return made;
  });
}

const std::shared_ptr<TeamInfoView>& ChangeTeamInfoViewController::teamInfoView() {
  return lazy(teamInfoView_, [] { return TeamInfoView::create(); });
}

// Building the notice card hides the score card.
const std::shared_ptr<CancelView>& ChangeTeamInfoViewController::cancelView() {
  return lazy(cancelView_, [&] {
    auto made = CancelView::create();
    // The two cards share one place, so this keeps them from lying over each other until
    // showChangeInfo first chooses between them. It runs only on the first call, so later calls to
    // the accessor leave the score card alone.
    teamInfoView()->setHidden(true);
    return made;
  });
}

const std::shared_ptr<kit::Button>& ChangeTeamInfoViewController::submitButton() {
  // Made without a target although it already reads "提交申请": a tap does nothing until
  // showChangeInfo has an answer that allows applying.
  return lazy(submitButton_, [] {
    auto made = std::make_shared<kit::Button>();
    made->setTitle("提交申请");
    made->setTitleColor(kit::Color::whiteColor());
    made->setBackgroundColor(TeamStyle::kButtonColor);
    made->setCornerRadius(5);
    return made;
  });
}

}  // namespace lz
