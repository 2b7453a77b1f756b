/*
 * Picks an image from a table by its one-based step number and pins the image view to all edges of
 * the view.
 */
#include "account/RegisterStepView.h"

#include "kit/media/Image.h"
#include "kit/ui/ConstraintMaker.h"

#include <array>

namespace lz {

namespace {

constexpr std::array<const char*, 4> kStepImages{"zc_lc", "zc_lc2", "zc_lc3", "zc_lc4"};

}  // namespace

RegisterStepView::RegisterStepView(long step) : stepView_(std::make_shared<kit::ImageView>()) {
  // Step 1 reads index 0 and step 4 index 3; 0 and 5 fail the test.
  if (step >= 1 && step <= static_cast<long>(kStepImages.size())) {
    stepView_->setImage(kit::Image::named(kStepImages[static_cast<std::size_t>(step - 1)]));
  }
  addSubview(stepView_);
  stepView_->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalToSuperview(); });
}

}  // namespace lz
