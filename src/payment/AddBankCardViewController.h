/*
 * Declares a page whose views are created on demand: each accessor fills its shared_ptr member on
 * the first call and returns that same view later. The members start out null, so code that uses
 * one directly must run after its accessor.
 */
#pragma once
// Card binding, step 1: the holder (the session's name, not editable) and the card number.
// "下一步" checks both are there and hands them to step 2.
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "screen/BaseViewController.h"

#include <memory>

namespace lz {

class AddBankCardViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Keeps the content from extending under the bars, so the 20 points above the first hint are
  // measured from the visible area.
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void backAction() override;
  void nextAction();

  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::View>& nameView();
  const std::shared_ptr<kit::Label>& nameLabel();
  const std::shared_ptr<kit::TextField>& nameTextField();
  const std::shared_ptr<kit::View>& lineView();
  const std::shared_ptr<kit::View>& cardView();
  const std::shared_ptr<kit::Label>& cardLabel();
  const std::shared_ptr<kit::TextField>& cardTextField();
  const std::shared_ptr<kit::Label>& tipLabel();
  const std::shared_ptr<kit::Button>& nextButton();

 private:
  // Called once, at the end of viewDidLoad, when the views are already in the tree.
  void layoutPageSubviews();

  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::View> nameView_;
  std::shared_ptr<kit::Label> nameLabel_;
  std::shared_ptr<kit::TextField> nameTextField_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::View> cardView_;
  std::shared_ptr<kit::Label> cardLabel_;
  std::shared_ptr<kit::TextField> cardTextField_;
  std::shared_ptr<kit::Label> tipLabel_;
  std::shared_ptr<kit::Button> nextButton_;
};

}  // namespace lz
