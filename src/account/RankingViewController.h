#pragma once
// The level change under way ("我的调级"): the current level, the level applied for and the
// task still to do, as the status check handed them over. From here the agent cancels the
// application or goes to the goods list to buy what the task asks for.
#include "kit/foundation/Json.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "screen/BaseViewController.h"

#include <memory>

namespace lz {

class RankingViewController : public BaseViewController {
 public:
  // The status reply's `result`; read when the view loads, so set it before the push.
  const kit::Json& rankDict() const { return rankDict_; }
  void setRankDict(kit::Json rankDict) { rankDict_ = std::move(rankDict); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }
  void backAction() override;

  void cancelAction();
  void buyAciton();

  std::shared_ptr<kit::View> currentView();
  std::shared_ptr<kit::Label> currentLabel();
  std::shared_ptr<kit::Button> currenNameButton();
  std::shared_ptr<kit::View> topLine();
  std::shared_ptr<kit::View> rankView();
  std::shared_ptr<kit::Label> rankLabel();
  std::shared_ptr<kit::Button> rankButton();
  std::shared_ptr<kit::View> buttomLine();
  std::shared_ptr<kit::View> conditionView();
  std::shared_ptr<kit::Label> conditionLabel();
  std::shared_ptr<kit::Label> conditionContentLabel();
  std::shared_ptr<kit::Button> cancelButton();
  std::shared_ptr<kit::Button> nextButton();

 private:
  void layoutPageSubviews();

  kit::Json rankDict_;
  std::shared_ptr<kit::View> currentView_;
  std::shared_ptr<kit::Label> currentLabel_;
  std::shared_ptr<kit::Button> currenNameButton_;
  std::shared_ptr<kit::View> topLine_;
  std::shared_ptr<kit::View> rankView_;
  std::shared_ptr<kit::Label> rankLabel_;
  std::shared_ptr<kit::Button> rankButton_;
  std::shared_ptr<kit::View> buttomLine_;
  std::shared_ptr<kit::View> conditionView_;
  std::shared_ptr<kit::Label> conditionLabel_;
  std::shared_ptr<kit::Label> conditionContentLabel_;
  std::shared_ptr<kit::Button> cancelButton_;
  std::shared_ptr<kit::Button> nextButton_;
};

}  // namespace lz
