/*
 * Asks for the grade status on behalf of the given screen and turns the reply into at most one
 * push.
 */
#include "account/LevelChangeEntry.h"

#include "account/MyRankViewController.h"
#include "account/RankingViewController.h"
#include "api/AccountRequests.h"
#include "kit/foundation/Value.h"
#include "kit/ui/NavigationController.h"
#include "screen/Road.h"

namespace lz {

void LevelChangeEntry::open(const std::shared_ptr<kit::ViewController>& from) {
  if (!from) return;
  road(*from, std::make_shared<CheckGradeStatusApi>())
      .progress("加载中...")
      .onReply([](kit::ViewController& screen, CheckGradeStatusApi& api) {
        auto navigation = screen.navigationController();
        // The reply comes later than the tap, and a screen without a navigation controller has no
        // stack to push onto.
        if (!navigation) return;
        if (api.done()) {
          auto progress = std::make_shared<RankingViewController>();
          // The progress screen gets its data before it is pushed, so it is there when its view
          // loads.
          progress->setRankDict(api.result());
          navigation->pushViewController(progress, true);
        } else if (kit::value::description(kit::field(api.error(), "type")) == "handle") {
          navigation->pushViewController(std::make_shared<MyRankViewController>(), true);
        }
      })
      .start();
}

}  // namespace lz
