#pragma once
// An older form of the invitation-code header that no screen shows: the rows "等           级"
// with the button "请选择" and "代 理 品 牌" with the button "全部", and the button "获 取"
// below them; none of the buttons acts.
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

namespace lz {

class InviteCodeHeadView : public kit::View {
 public:
  explicit InviteCodeHeadView(kit::Rect frame = {});

  const std::shared_ptr<kit::Label>& levelLabel() const { return levelLabel_; }
  const std::shared_ptr<kit::Button>& levelButton() const { return levelButton_; }
  const std::shared_ptr<kit::Label>& brandLabel() const { return brandLabel_; }
  const std::shared_ptr<kit::Button>& brandButton() const { return brandButton_; }
  const std::shared_ptr<kit::Button>& getButton() const { return getButton_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<kit::Label> levelLabel_;
  std::shared_ptr<kit::Button> levelButton_;
  std::shared_ptr<kit::Label> brandLabel_;
  std::shared_ptr<kit::Button> brandButton_;
  std::shared_ptr<kit::Button> getButton_;
};

}  // namespace lz
