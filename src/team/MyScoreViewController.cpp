/*
 * Shows an average score as stars and the rated share as a pie, for the month picked in the date
 * bar. The first figures come from score_ and scoreArray_, which are read when viewDidLoad() first
 * asks for the star view and the pie, so both must be set before that. A pick then runs through
 * selectedPickerYearMonthModel() to loadData(), whose reply updates both views in place. shown_
 * holds the month that belongs to the figures on screen, and a miss puts the date bar and the
 * picker's model back to it.
 */
#include "team/MyScoreViewController.h"
#include "screen/Palette.h"

#include "api/TeamRequests.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Font.h"
#include "kit/ui/Screen.h"
#include "screen/Lazy.h"
#include "screen/PageStyle.h"
#include "screen/Road.h"
#include "team/SelectedMonthView.h"
#include "team/TeamStyle.h"

namespace lz {

namespace {

// The rated share in percent, computed in single precision as the figures always were.
float ratedPercent(const kit::Json& proportion) {
  return static_cast<float>(kit::value::doubleValue(proportion)) * 100.0f;
}

}  // namespace

// The rated item comes first and the other is the remainder to 100: a proportion of 0.25 gives 25
// and 75. loadData() passes its texts in the same order.
std::vector<kit::PieChartItem> MyScoreViewController::scoreItems(const kit::Json& proportion) {
  const float rated = ratedPercent(proportion);
  return {kit::PieChartItem{rated, kRatedColor, "已评分"}, kit::PieChartItem{100.0f - rated, kNotRatedColor, "未评分"}};
}

void MyScoreViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(headView());
  headView()->addSubview(dateLabel());
  headView()->addSubview(dateButton());
  root->addSubview(scoreView());
  scoreView()->addSubview(scoreTitleLabel());
  scoreView()->addSubview(starRateView());
  root->addSubview(chartView());
  chartView()->addSubview(pieChart());
  layoutPageSubviews();
  selectedPickerModel_ = PickerYearMonthModel::current();
  // Taken after the model is set. month_ is still unset and the label holds its no-date text, so a
  // first pick that fails returns to exactly that state.
  shown_ = currentMonth();
}

void MyScoreViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setupConfigureView();
}

void MyScoreViewController::setupConfigureView() {
  PageStyle::showBar(*this, "我的评分");
  view()->setBackgroundColor(palette::kPage);
}

void MyScoreViewController::selectDateAction() {
  // Hands over the last pick as the starting month; the choice comes back through
  // selectedPickerYearMonthModel().
  SelectedMonthView::present(selectedPickerModel_, kit::weakFrom(this));
}

void MyScoreViewController::selectedPickerYearMonthModel(const PickerYearMonthModel& model) {
  // The date bar changes at once, ahead of the reply. Model, label and month_ must all be set
  // before loadData(), which takes a copy of the three; for March 2016 the label reads "3月/2016"
  // and the request carries "2016-3".
  selectedPickerModel_ = model;
  dateLabel()->setText(model.shownText());
  month_ = model.sentText();
  loadData();
}

void MyScoreViewController::loadData() {
  // Copied before the request starts, so a later pick cannot alter the month this reply is
  // recorded under.
  const ShownMonth asked = currentMonth();
  road(*this, std::make_shared<GetMyScoreApi>(month_.value_or("")))
      .progress("加载中...")
      .onlyWhile(monthReplies_.latest())
      .onDone([asked](MyScoreViewController& self, GetMyScoreApi& api) {
        const kit::Json& result = api.result();
        const float rated = ratedPercent(kit::field(result, "proportion"));
        // Both texts have two decimals, so a proportion of 0.25 arrives as "25.00" and "75.00".
        self.pieChart()->updateChartData(
            std::vector<std::string>{kit::format("%.2f", rated), kit::format("%.2f", 100.0f - rated)});
        // The star view takes a fraction of its five stars, so an average of 4.5 becomes 0.9.
        self.starRateView()->setScorePercent(kit::value::doubleValue(kit::field(result, "average")) / 5);
        // Moves on only after the new figures are in place; until then a miss must lead back to
        // the old month.
        self.shown_ = asked;
      })
      .onMiss([](MyScoreViewController& self) { self.goBackTo(self.shown_); })
      .start();
}

MyScoreViewController::ShownMonth MyScoreViewController::currentMonth() {
  return ShownMonth{selectedPickerModel_, month_, dateLabel()->text()};
}

// Restores the three values together and sends no request, since the stars and the pie still show
// that month's figures.
void MyScoreViewController::goBackTo(const ShownMonth& shown) {
  selectedPickerModel_ = shown.model;
  month_ = shown.month;
  dateLabel()->setText(shown.label);
}

// --- Views ------------------------------------------------------------------------------

void MyScoreViewController::layoutPageSubviews() {
  auto root = view();
  headView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().top().equalTo(root);
    make.height().equalTo(44);
  });
  TeamStyle::placeDateBar(headView(), dateLabel(), dateButton());
  scoreView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().equalTo(root);
    // The offset of 1 leaves a thin strip of the page's background between the white bars as a
    // divider.
    make.top().equalTo(headView()->bottomAnchor()).offset(1);
    make.height().equalTo(44);
  });
  scoreTitleLabel()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(scoreView()).offset(20);
    make.centerY().equalTo(scoreView());
  });
  starRateView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().equalTo(scoreTitleLabel()->rightAnchor());
    make.right().equalTo(scoreView()).offset(-10);
    make.centerY().equalTo(scoreView());
    make.height().equalTo(40);
  });
  chartView()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().right().bottom().equalTo(root);
    make.top().equalTo(scoreView()->bottomAnchor()).offset(1);
  });
  pieChart()->makeConstraints([&](kit::ConstraintMaker& make) {
    make.left().top().equalTo(chartView()).offset(10);
    make.right().equalTo(chartView()).offset(-10);
    make.bottom().equalTo(chartView()).offset(10);
  });
}

const std::shared_ptr<kit::View>& MyScoreViewController::headView() {
  return lazy(headView_, [] { return TeamStyle::whiteView(); });
}

const std::shared_ptr<kit::Label>& MyScoreViewController::dateLabel() {
  return lazy(dateLabel_, [] { return TeamStyle::label(TeamStyle::kNoDateText); });
}

const std::shared_ptr<kit::Button>& MyScoreViewController::dateButton() {
  return lazy(dateButton_, [&] {
    auto made = TeamStyle::dateButton();
    made->addTarget(this, &MyScoreViewController::selectDateAction, kit::ControlEvent::TouchUpInside);
    return made;
  });
}

const std::shared_ptr<kit::View>& MyScoreViewController::scoreView() {
  return lazy(scoreView_, [] { return TeamStyle::whiteView(); });
}

const std::shared_ptr<kit::Label>& MyScoreViewController::scoreTitleLabel() {
  return lazy(scoreTitleLabel_, [] {
    auto made = std::make_shared<kit::Label>();
    made->setText("平均得分：");
    return made;
  });
}

const std::shared_ptr<kit::StarRateView>& MyScoreViewController::starRateView() {
  return lazy(starRateView_, [&] {
    // Gives the starting frame, 200 wide on a screen 320 wide; layoutPageSubviews() then ties the
    // view to the title's right edge.
    const double width = kit::Screen::mainScreen().bounds().width() - 120;
    auto made = std::make_shared<kit::StarRateView>(kit::Rect(0, 0, width, 40), 5);
    made->setHasAnimation(true);
    made->setDelegate(kit::weakFrom(this));
    made->setScorePercent(score_);
    return made;
  });
}

const std::shared_ptr<kit::View>& MyScoreViewController::chartView() {
  return lazy(chartView_, [] { return TeamStyle::whiteView(); });
}

const std::shared_ptr<kit::PieChart>& MyScoreViewController::pieChart() {
  return lazy(pieChart_, [&] {
    const double side = kit::Screen::mainScreen().bounds().width() - 40;
    auto made = std::make_shared<kit::PieChart>(kit::Rect(20, 20, side, side), scoreArray_);
    made->setDescriptionTextColor(kit::Color::blackColor());
    made->setDescriptionTextFont(kit::Font::systemFontOfSize(12));
    made->strokeChart();
    return made;
  });
}

}  // namespace lz
