#pragma once
// "修改微信号": changes the WeChat id kept in the profile on the server. The field starts
// empty; the session's own copy of the id is not touched.
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "screen/BaseViewController.h"

#include <memory>

namespace lz {

class EditWechatViewController : public BaseViewController {
 public:
  static constexpr long kWechatFieldTag = 111;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void setupConfigureView();
  void backAction() override;
  void layoutPageSubviews();
  void saveWeChat();

  std::shared_ptr<kit::View> wechatView();
  std::shared_ptr<kit::Label> wechatLabel();
  std::shared_ptr<kit::TextField> wechatTextField();

 private:
  std::shared_ptr<kit::View> wechatView_;
  std::shared_ptr<kit::Label> wechatLabel_;
  std::shared_ptr<kit::TextField> wechatTextField_;
};

}  // namespace lz
