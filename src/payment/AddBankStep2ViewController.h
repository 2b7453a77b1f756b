/*
 * Holds the state that passes through the middle page: the name and card set by step 1, and the
 * bank id that arrives through the delegate call. The phone has no member of its own, because
 * nextAction reads it from the text field when the button is pressed.
 */
#pragma once
// Card binding, step 2: the bank, picked on the bank list, and the phone number the bank
// keeps for the card. "下一步" checks both and hands everything to step 3.
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "payment/BankCateListViewControllerDelegate.h"
#include "screen/BaseViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace lz {

// Acts as the bank list's delegate itself, so the list can report a choice without knowing this
// class.
class AddBankStep2ViewController : public BaseViewController, public BankCateListViewControllerDelegate {
 public:
  const std::string& name() const { return name_; }
  // The name and card are only carried along: this page neither shows nor checks them, so they
  // have to be set before the button is pressed.
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& card() const { return card_; }
  void setCard(std::string card) { card_ = std::move(card); }
  // The chosen bank's id in decimal; nothing before a bank is chosen.
  const std::optional<std::string>& cateId() const { return cateId_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  void backAction() override;
  void nextAction();
  // May run more than once, as the list can be opened again; the latest choice wins.
  void selectedCate(const kit::Json& cate) override;

  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::View>& cardTypeView();
  const std::shared_ptr<kit::Label>& cardTypeLabel();
  const std::shared_ptr<kit::Label>& cateLabel();
  const std::shared_ptr<kit::View>& lineView();
  const std::shared_ptr<kit::View>& phoneView();
  const std::shared_ptr<kit::Label>& phoneLabel();
  const std::shared_ptr<kit::TextField>& phoneTextField();
  const std::shared_ptr<kit::View>& bankNameView();
  const std::shared_ptr<kit::Label>& bankNameLabel();
  const std::shared_ptr<kit::TextField>& bankNameTextField();
  const std::shared_ptr<kit::Button>& nextButton();

 private:
  // Runs once from viewDidLoad, after the views have been added.
  void layoutPageSubviews();
  void openBankList();

  std::string name_;
  std::string card_;
  // Empty means that no bank has been chosen, which nextAction reports to the user.
  std::optional<std::string> cateId_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::View> cardTypeView_;
  std::shared_ptr<kit::Label> cardTypeLabel_;
  std::shared_ptr<kit::Label> cateLabel_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::View> phoneView_;
  std::shared_ptr<kit::Label> phoneLabel_;
  std::shared_ptr<kit::TextField> phoneTextField_;
  std::shared_ptr<kit::View> bankNameView_;
  std::shared_ptr<kit::Label> bankNameLabel_;
  std::shared_ptr<kit::TextField> bankNameTextField_;
  std::shared_ptr<kit::Button> nextButton_;
};

}  // namespace lz
