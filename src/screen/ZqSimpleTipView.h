#pragma once
// A self-removing tip: a dark rounded box with a white text centred in a view. It fades in,
// stays one second (plus a tenth of a second for every character beyond ten) and goes, unless
// another tip was shown or removed meanwhile. There is one current tip for the whole app.
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace lz {

class ZqSimpleTipView : public kit::View {
 public:
  static constexpr double kFadeInDuration = 0.5;

  // Removes the current tip, then shows `title` centred in `view`; answers the new tip.
  static std::shared_ptr<ZqSimpleTipView> zq_showSimpleTipOnView(const std::shared_ptr<kit::View>& view,
                                                                 const std::string& title);
  // Removes the current tip, wherever it shows.
  static void zq_removeSimpleTipOnView(const std::shared_ptr<kit::View>& view);

  std::shared_ptr<kit::Label> tipLabel() const { return tipLabel_.lock(); }

  // How long a tip of this text stays after fading in.
  static double stayDuration(const std::string& title);

 private:
  std::weak_ptr<kit::Label> tipLabel_;
};

}  // namespace lz
