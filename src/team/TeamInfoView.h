#pragma once
// The superior's score card of the team-change page: a title, a hairline, five stars for the
// score out of ten and the score as "10分".
#include "kit/ui/Label.h"
#include "kit/ui/StarRateView.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace lz {

class TeamInfoView : public kit::View {
 public:
  // The view with its subviews added and placed (their rules refer to the view itself, which
  // must be owned first).
  static std::shared_ptr<TeamInfoView> create(kit::Rect frame = {});

 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  TeamInfoView(Passkey, kit::Rect frame);

  const std::shared_ptr<kit::Label>& titleLabel();
  const std::shared_ptr<kit::View>& lineView();
  const std::shared_ptr<kit::StarRateView>& starRateView();
  const std::shared_ptr<kit::Label>& scoreLabel();

  // Offered for a caller's use; the card shows neither.
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const std::string& score() const { return score_; }
  void setScore(std::string score) { score_ = std::move(score); }

 private:
  void setLayout();

  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::View> lineView_;
  std::shared_ptr<kit::StarRateView> starRateView_;
  std::shared_ptr<kit::Label> scoreLabel_;
  std::string title_;
  std::string score_;
};

}  // namespace lz
