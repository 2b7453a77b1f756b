#pragma once
// The level-change choice ("我的调级") of an agent with no change under way: the current
// level, a level picked from those the server offers, that level's conditions with their
// state, and the apply button, live only while the server allows applying for the level.
// Applying while the agent's data is incomplete opens the audit-data form instead.
#include "kit/foundation/Json.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <string>

namespace lz {

class MyRankViewController : public BaseViewController, public kit::ActionSheetDelegate {
 public:
  static constexpr long kLevelSheetTag = 10;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }
  void backAction() override;

  void loadData();
  // Rebuilds the condition rows of one level and sets the apply button's state.
  void loadCoditionView(const kit::Json& conditions, long long complete);
  void selectLevel();
  void actionSheetClickedButtonAtIndex(kit::ActionSheet& actionSheet, long buttonIndex) override;
  void upgradeAction();

  const kit::Json& levelArray() const { return levelArray_; }
  const std::string& levelId() const { return levelId_; }
  bool isFull() const { return isFull_; }
  const std::shared_ptr<kit::ActionSheet>& levelSheet() const { return levelSheet_; }

  std::shared_ptr<kit::View> currentView();
  std::shared_ptr<kit::Label> currentLabel();
  std::shared_ptr<kit::Button> currenNameButton();
  std::shared_ptr<kit::View> topLine();
  std::shared_ptr<kit::View> rankView();
  std::shared_ptr<kit::Label> rankLabel();
  std::shared_ptr<kit::Label> rankLevelLabel();
  std::shared_ptr<kit::View> buttomLine();
  std::shared_ptr<kit::View> conditionView();
  std::shared_ptr<kit::Label> conditionLabel();
  std::shared_ptr<kit::Button> nextButton();

 private:
  void layoutPageSubviews();
  void showLevel(const kit::Json& level);
  std::shared_ptr<kit::Label> addConditionRow(const kit::Json& condition, const std::shared_ptr<kit::Label>& previous);
  void fitConditionView(const std::shared_ptr<kit::View>& lastRow);
  void setApplyLive(bool live);
  void showApplyLive(kit::Button& button, bool live);

  kit::Json levelArray_ = kit::Json::array();
  std::string levelId_;
  bool isFull_ = false;
  InFlightGuard applyGuard_;
  std::shared_ptr<kit::ActionSheet> levelSheet_;

  std::shared_ptr<kit::View> currentView_;
  std::shared_ptr<kit::Label> currentLabel_;
  std::shared_ptr<kit::Button> currenNameButton_;
  std::shared_ptr<kit::View> topLine_;
  std::shared_ptr<kit::View> rankView_;
  std::shared_ptr<kit::Label> rankLabel_;
  std::shared_ptr<kit::Label> rankLevelLabel_;
  std::shared_ptr<kit::View> buttomLine_;
  std::shared_ptr<kit::View> conditionView_;
  std::shared_ptr<kit::Label> conditionLabel_;
  std::shared_ptr<kit::Button> nextButton_;
};

}  // namespace lz
