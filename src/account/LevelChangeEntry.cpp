#include "account/LevelChangeEntry.h"

#include "account/MyRankViewController.h"
#include "account/RankingViewController.h"
#include "api/AccountRequests.h"
#include "kit/foundation/Value.h"
#include "kit/ui/NavigationController.h"
#include "screen/MessageShowView.h"
#include "screen/ProgressHUD.h"

namespace lz {

void LevelChangeEntry::open(const std::shared_ptr<kit::ViewController>& from) {
  if (!from) return;
  ProgressHUD::sharedInstance().showInView(from->view(), "加载中...");
  std::make_shared<CheckGradeStatusApi>()->start(
      [from](kit::HttpRequest& request) {
        ProgressHUD::sharedInstance().dismiss();
        auto& api = static_cast<CheckGradeStatusApi&>(request);
        auto navigation = from->navigationController();
        if (!navigation) return;
        if (api.done()) {
          auto progress = std::make_shared<RankingViewController>();
          progress->setRankDict(api.result());
          navigation->pushViewController(progress, true);
        } else if (kit::value::description(kit::field(api.error(), "type")) == "handle") {
          navigation->pushViewController(std::make_shared<MyRankViewController>(), true);
        }
      },
      [](kit::HttpRequest&) {
        ProgressHUD::sharedInstance().dismiss();
        MessageShowView::showMessage("网络出错了");
      });
}

}  // namespace lz
