#pragma once
// "上级打分": the agent rates its superior with five stars and a comment. The superior's user
// card loads once; the right bar button "申请更换团队" opens the team-change page with the
// superior's values. A done submission pops the screen; a refused one keeps the stars and the
// comment.
#include "account/InformationView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/PlaceholderTextArea.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/StarRateView.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <string>

namespace lz {

class ScoreViewController : public BaseViewController, public kit::StarRateViewDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void loadData();
  void changeTeamAction();
  void submitAction();
  void starRateViewScorePercentDidChange(kit::StarRateView& starRateView, double newScorePercent) override;

  // The rating to send: "1" to "5" stars.
  const std::string& score() const { return score_; }
  const std::string& imageUrl() const { return imageUrl_; }
  const std::string& mobile() const { return mobile_; }
  const std::string& name() const { return name_; }
  const std::string& level() const { return level_; }

  const std::shared_ptr<kit::ScrollView>& scrollView();
  const std::shared_ptr<kit::View>& containerView();
  const std::shared_ptr<InformationView>& informationView();
  const std::shared_ptr<kit::View>& scoreView();
  const std::shared_ptr<kit::Label>& scoreLabel();
  const std::shared_ptr<kit::View>& line2View();
  const std::shared_ptr<kit::StarRateView>& starRateView();
  const std::shared_ptr<kit::PlaceholderTextArea>& evaluateTextView();
  const std::shared_ptr<kit::Button>& submitButton();

 private:
  void setupConfigureView();
  void layoutPageSubviews();

  std::string score_ = "5";
  std::string imageUrl_;
  std::string mobile_;
  std::string name_;
  std::string level_;
  InFlightGuard submitGuard_;

  std::shared_ptr<kit::ScrollView> scrollView_;
  std::shared_ptr<kit::View> containerView_;
  std::shared_ptr<InformationView> informationView_;
  std::shared_ptr<kit::View> scoreView_;
  std::shared_ptr<kit::Label> scoreLabel_;
  std::shared_ptr<kit::View> line2View_;
  std::shared_ptr<kit::StarRateView> starRateView_;
  std::shared_ptr<kit::PlaceholderTextArea> evaluateTextView_;
  std::shared_ptr<kit::Button> submitButton_;
};

}  // namespace lz
