/*
 * Builds the card in two steps: the constructor creates and adds the four subviews, then create()
 * has setLayout() place three of them by constraints. The star view keeps its fixed frame, and the
 * caller fills in the stars and the score.
 */
#include "team/TeamInfoView.h"

#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Screen.h"
#include "screen/Lazy.h"
#include "team/TeamStyle.h"

namespace lz {

std::shared_ptr<TeamInfoView> TeamInfoView::create(kit::Rect frame) {
  auto made = std::make_shared<TeamInfoView>(Passkey(), frame);
  made->setLayout();
  return made;
}

TeamInfoView::TeamInfoView(Passkey, kit::Rect frame) : kit::View(frame) {
  setBackgroundColor(kit::Color::whiteColor());
  addSubview(titleLabel());
  addSubview(lineView());
  addSubview(starRateView());
  addSubview(scoreLabel());
}

void TeamInfoView::setLayout() {
  titleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalToSuperview().offset(20);
    make.top().equalToSuperview().offset(10);
    make.right().equalToSuperview().offset(-20);
    make.height().equalTo(20);
  });
  lineView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalToSuperview();
    make.height().equalTo(1);
    // The title ends at 10 + 20 = 30, so the line lies at 35 to 36, just above the stars, whose
    // frame begins at 40.
    make.top().equalTo(titleLabel()->bottomAnchor()).offset(5);
  });
  scoreLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(starRateView()->rightAnchor());
    make.centerY().equalTo(starRateView());
  });
}

const std::shared_ptr<kit::Label>& TeamInfoView::titleLabel() {
  return lazy(titleLabel_, [] { return TeamStyle::label("上级评分", 12); });
}

const std::shared_ptr<kit::View>& TeamInfoView::lineView() {
  return lazy(lineView_, [] { return TeamStyle::line(); });
}

const std::shared_ptr<kit::StarRateView>& TeamInfoView::starRateView() {
  return lazy(starRateView_, [] {
    // Taken from the screen, not from the card's frame: 375 wide gives 225, so the stars end at
    // 245 and a card of full width has 130 left for the score label.
    const double width = kit::Screen::mainScreen().bounds().width() - 150;
    auto made = std::make_shared<kit::StarRateView>(kit::Rect(20, 40, width, 35), 5);
    made->setHasAnimation(false);
    return made;
  });
}

const std::shared_ptr<kit::Label>& TeamInfoView::scoreLabel() {
  return lazy(scoreLabel_, [] { return TeamStyle::label(); });
}

}  // namespace lz
