#pragma once
// The team-change application form: the reason, and "提交", which sends it with the type the
// team-change page chose. After a successful application the stack returns to its first screen.
#include "kit/ui/Button.h"
#include "kit/ui/PlaceholderTextArea.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <string>

namespace lz {

class ChangeTeamViewController : public BaseViewController {
 public:
  // "2" or "3", handed in before the push.
  const std::string& value() const { return value_; }
  void setValue(std::string value) { value_ = std::move(value); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void btnClick();

  const std::shared_ptr<kit::PlaceholderTextArea>& textView();
  const std::shared_ptr<kit::Button>& submitButton();

 private:
  void setupConfigureView();
  void setupConstraints();

  std::string value_;
  InFlightGuard submitGuard_;
  std::shared_ptr<kit::PlaceholderTextArea> textView_;
  std::shared_ptr<kit::Button> submitButton_;
};

}  // namespace lz
