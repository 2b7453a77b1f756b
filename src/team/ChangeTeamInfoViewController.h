#pragma once
// "申请更换团队": the superior's user card, then either the superior's score card or the notice
// that its authorisation was cancelled, and a button that says whether the agent may apply
// ("提交申请", which opens the form), has applied ("已经申请") or may not ("不能申请"). The page
// asks the server on every appearance. The score screen hands in the superior's four values
// before the push.
#include "account/InformationView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "screen/BaseViewController.h"
#include "team/CancelView.h"
#include "team/TeamInfoView.h"

#include <memory>
#include <string>

namespace lz {

class ChangeTeamInfoViewController : public BaseViewController {
 public:
  // The application types the form sends.
  static constexpr const char* kScoreType = "2";
  static constexpr const char* kCancelledType = "3";

  const std::string& imageUrl() const { return imageUrl_; }
  void setImageUrl(std::string imageUrl) { imageUrl_ = std::move(imageUrl); }
  const std::string& mobile() const { return mobile_; }
  void setMobile(std::string mobile) { mobile_ = std::move(mobile); }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& level() const { return level_; }
  void setLevel(std::string level) { level_ = std::move(level); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void loadData();
  void submitAction();

  bool isChange() const { return isChange_; }
  // "2", "3", or "" before either outcome.
  const std::string& value() const { return value_; }

  const std::shared_ptr<kit::ScrollView>& scrollView();
  const std::shared_ptr<kit::View>& containerView();
  const std::shared_ptr<InformationView>& informationView();
  const std::shared_ptr<TeamInfoView>& teamInfoView();
  const std::shared_ptr<CancelView>& cancelView();
  const std::shared_ptr<kit::Button>& submitButton();

 private:
  void setupConfigureView();
  void layoutPageSubviews();
  void showChangeInfo(const kit::Json& result);

  std::string imageUrl_;
  std::string mobile_;
  std::string name_;
  std::string level_;
  bool isChange_ = false;
  std::string value_;

  std::shared_ptr<kit::ScrollView> scrollView_;
  std::shared_ptr<kit::View> containerView_;
  std::shared_ptr<InformationView> informationView_;
  std::shared_ptr<TeamInfoView> teamInfoView_;
  std::shared_ptr<CancelView> cancelView_;
  std::shared_ptr<kit::Button> submitButton_;
};

}  // namespace lz
