#pragma once
// The customer block of a retail sale form: "姓名", "电话" and "备注" with their fields on a
// white panel, and below it the "商品扫描" button. The screen that places it reads the fields
// and gives the button its action.
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

#include <memory>

namespace lz {

class TerminalHeaderView : public kit::View {
 public:
  // The view with its subviews added and placed (their rules refer to the view itself, which
  // must be owned first).
  static std::shared_ptr<TerminalHeaderView> create(kit::Rect frame = {});

 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  TerminalHeaderView(Passkey, kit::Rect frame);

  const std::shared_ptr<kit::View>& contentView();
  const std::shared_ptr<kit::Label>& nameLabel();
  const std::shared_ptr<kit::TextField>& nameTextField();
  const std::shared_ptr<kit::View>& line1View();
  const std::shared_ptr<kit::Label>& phoneLabel();
  const std::shared_ptr<kit::TextField>& phoneTextField();
  const std::shared_ptr<kit::View>& line2View();
  const std::shared_ptr<kit::Label>& remarkLabel();
  const std::shared_ptr<kit::TextField>& remarkTextField();
  const std::shared_ptr<kit::Button>& searchButton();

 private:
  void layoutPageSubviews();

  std::shared_ptr<kit::View> contentView_;
  std::shared_ptr<kit::Label> nameLabel_;
  std::shared_ptr<kit::TextField> nameTextField_;
  std::shared_ptr<kit::View> line1View_;
  std::shared_ptr<kit::Label> phoneLabel_;
  std::shared_ptr<kit::TextField> phoneTextField_;
  std::shared_ptr<kit::View> line2View_;
  std::shared_ptr<kit::Label> remarkLabel_;
  std::shared_ptr<kit::TextField> remarkTextField_;
  std::shared_ptr<kit::Button> searchButton_;
};

}  // namespace lz
