#pragma once
// The invitation-code screen's section header: the level field and the brand field, each a
// choice opened by a tap (no keyboard stays up), and the button "获取" that asks for a new
// code.
#include "account/CodeHerderViewDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextFieldDelegate.h"

#include <memory>

namespace lz {

class CodeHerderView : public kit::CollectionReusableView, public kit::TextFieldDelegate {
 public:
  static constexpr long kLevelFieldTag = 1;
  static constexpr long kBrandFieldTag = 2;
  static constexpr double kFieldHeight = 44;
  static constexpr double kFieldsTop = 20;
  static constexpr double kButtonGap = 20;
  // The header's height without its three hairlines.
  static constexpr double kHeight = 172;

  CodeHerderView();
  explicit CodeHerderView(kit::Rect frame);

  std::shared_ptr<CodeHerderViewDelegate> delegate() const { return delegate_.lock(); }
  // Also makes the header the delegate of its two fields (it is owned by then).
  void setDelegate(std::weak_ptr<CodeHerderViewDelegate> delegate);

  const std::shared_ptr<kit::TextField>& levelTextField() const { return levelTextField_; }
  const std::shared_ptr<kit::TextField>& brandTextField() const { return brandTextField_; }
  const std::shared_ptr<kit::Button>& button() const { return button_; }
  const std::shared_ptr<kit::View>& topLineView() const { return topLineView_; }
  const std::shared_ptr<kit::View>& centerLineView() const { return centerLineView_; }
  const std::shared_ptr<kit::View>& bottomLineView() const { return bottomLineView_; }

  void textFieldDidBeginEditing(kit::TextField& textField) override;
  void getCode();
  void layoutSubviews() override;

 private:
  static std::shared_ptr<kit::TextField> choiceField(const char* caption, long tag);

  std::weak_ptr<CodeHerderViewDelegate> delegate_;
  std::shared_ptr<kit::View> topLineView_;
  std::shared_ptr<kit::TextField> levelTextField_;
  std::shared_ptr<kit::View> centerLineView_;
  std::shared_ptr<kit::TextField> brandTextField_;
  std::shared_ptr<kit::View> bottomLineView_;
  std::shared_ptr<kit::Button> button_;
};

}  // namespace lz
