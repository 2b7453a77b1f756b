#pragma once
// "我的评分": the agent's own average score as five stars and a pie of the share rated
// ("已评分") against the share not rated ("未评分"). The profile tab hands in the first figures;
// a month picked in the date bar reloads both. The month shown and the figures always belong
// together: a reply for a month no longer asked last is dropped, and a pick whose load fails or
// is refused goes back to the month whose figures are shown.
#include "kit/foundation/Json.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/PieChart.h"
#include "kit/ui/StarRateView.h"
#include "screen/BaseViewController.h"
#include "screen/ReplyGeneration.h"
#include "team/PickerYearMonthModel.h"
#include "team/SelectedMonthViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lz {

class MyScoreViewController : public BaseViewController,
                              public SelectedMonthViewDelegate,
                              public kit::StarRateViewDelegate {
 public:
  static constexpr kit::Color kRatedColor = kit::Color::rgb(82, 116, 188);
  static constexpr kit::Color kNotRatedColor = kit::Color::rgb(245, 94, 78);

  // The two pie items of a reply's `proportion` (the rated share, 0 to 1): "已评分" and "未评分".
  static std::vector<kit::PieChartItem> scoreItems(const kit::Json& proportion);

  // Both set before the screen's view loads: the star fraction and the two pie items.
  double score() const { return score_; }
  void setScore(double score) { score_ = score; }
  const std::vector<kit::PieChartItem>& scoreArray() const { return scoreArray_; }
  void setScoreArray(std::vector<kit::PieChartItem> items) { scoreArray_ = std::move(items); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void selectDateAction();
  void selectedPickerYearMonthModel(const PickerYearMonthModel& model) override;
  // Reloads the figures of `month`.
  void loadData();

  // Unset until the first pick.
  const std::optional<std::string>& month() const { return month_; }
  const PickerYearMonthModel& selectedPickerModel() const { return selectedPickerModel_; }

  const std::shared_ptr<kit::View>& headView();
  const std::shared_ptr<kit::Label>& dateLabel();
  const std::shared_ptr<kit::Button>& dateButton();
  const std::shared_ptr<kit::View>& scoreView();
  const std::shared_ptr<kit::Label>& scoreTitleLabel();
  const std::shared_ptr<kit::StarRateView>& starRateView();
  const std::shared_ptr<kit::View>& chartView();
  const std::shared_ptr<kit::PieChart>& pieChart();

 private:
  // A month as the screen shows it: the picker's model, the month sent and the date bar's text.
  struct ShownMonth {
    PickerYearMonthModel model;
    std::optional<std::string> month;
    std::string label;
  };

  void setupConfigureView();
  void layoutPageSubviews();
  ShownMonth currentMonth();
  void goBackTo(const ShownMonth& shown);

  double score_ = 0;
  std::vector<kit::PieChartItem> scoreArray_;
  std::optional<std::string> month_;
  PickerYearMonthModel selectedPickerModel_;
  // The month whose figures are shown.
  ShownMonth shown_;
  ReplyGeneration monthReplies_;

  std::shared_ptr<kit::View> headView_;
  std::shared_ptr<kit::Label> dateLabel_;
  std::shared_ptr<kit::Button> dateButton_;
  std::shared_ptr<kit::View> scoreView_;
  std::shared_ptr<kit::Label> scoreTitleLabel_;
  std::shared_ptr<kit::StarRateView> starRateView_;
  std::shared_ptr<kit::View> chartView_;
  std::shared_ptr<kit::PieChart> pieChart_;
};

}  // namespace lz
