#pragma once
// "系统消息" detail: one message's title, time and text (at most 110 lines), as the list
// handed it over.
#include "content/records/MessageModel.h"
#include "kit/ui/Label.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <optional>

namespace lz {

class SystemMessageDetailVC : public BaseViewController {
 public:
  static constexpr int kMessageLines = 110;

  const std::optional<MessageModel>& model() const { return model_; }
  // Set by the list before the push; a later message fills the screen again.
  void setModel(std::optional<MessageModel> model);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::Label>& timeLabel();
  const std::shared_ptr<kit::Label>& messageLabel();

 private:
  void configureConstraints();
  void loadData();

  std::optional<MessageModel> model_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> timeLabel_;
  std::shared_ptr<kit::Label> messageLabel_;
};

}  // namespace lz
