#pragma once
// "系统消息": the messages the server sends the agent, page by page, each with its read
// marker. A tap tells the server the message was read and opens it; once the server confirms
// ("ok"), the row shows the read marker.
#include "content/records/MessageModel.h"
#include "kit/ui/TableView.h"
#include "screen/BaseViewController.h"
#include "screen/PagedList.h"

#include <memory>
#include <vector>

namespace lz {

class SystemMessageListVC : public BaseViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
 public:
  using MessageList = PagedList<MessageModel>;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The rows shown and the last page applied (0 before the first).
  const std::vector<MessageModel>& messageList() const { return list_.rows(); }
  long page() const { return list_.page(); }

  // The pull-down header's and the load-more footer's actions.
  void refreshData() { list_.refresh(); }
  void loadMoreData() { list_.loadMore(); }

  const std::shared_ptr<kit::TableView>& messageTableView();

  long tableViewNumberOfRowsInSection(kit::TableView& tableView, long section) override;
  std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& tableView,
                                                                    const kit::IndexPath& indexPath) override;
  double tableViewHeightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
  void tableViewWillDisplayCellForRowAtIndexPath(kit::TableView& tableView, kit::TableViewCell& cell,
                                                 const kit::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

 private:
  void loadMessageListWithPage(const MessageList::Page& page);
  // Sends the read mark of the message; a confirmed one shows as read.
  void markRead(long long messageId);

  MessageList list_;
  std::shared_ptr<kit::TableView> messageTableView_;
};

}  // namespace lz
