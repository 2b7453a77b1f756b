#pragma once
// The notice card of the team-change page: the superior's authorisation has been cancelled.
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

namespace lz {

class CancelView : public kit::View {
 public:
  // The view with its subviews added and placed (their rules refer to the view itself, which
  // must be owned first).
  static std::shared_ptr<CancelView> create(kit::Rect frame = {});

 private:
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  CancelView(Passkey, kit::Rect frame);

  const std::shared_ptr<kit::ImageView>& iconImageView();
  const std::shared_ptr<kit::Label>& titleLabel();

 private:
  void setLayout();

  std::shared_ptr<kit::ImageView> iconImageView_;
  std::shared_ptr<kit::Label> titleLabel_;
};

}  // namespace lz
