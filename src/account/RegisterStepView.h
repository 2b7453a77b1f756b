#pragma once
// One of the four registration step images ("zc_lc" to "zc_lc4") filling the view; any other
// step shows no image.
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

#include <memory>

namespace lz {

class RegisterStepView : public kit::View {
 public:
  explicit RegisterStepView(long step);

  const std::shared_ptr<kit::ImageView>& stepView() const { return stepView_; }

 private:
  std::shared_ptr<kit::ImageView> stepView_;
};

}  // namespace lz
