/*
 * Shows the system messages in a table filled page by page and marks a message as read when its
 * row is tapped. The table, made on first use, wires everything: its header and footer drive
 * list_, list_ calls back into loadMessageListWithPage, and the rows that come in are what the
 * data source methods read. A tap sends the read mark and pushes the detail screen without waiting
 * for the reply. The reply later changes the matching rows in list_ and reloads the table, so
 * list_ is the one state that both loading and marking touch.
 */
#include "content/SystemMessageListVC.h"

#include "api/ContentRequests.h"
#include "content/ContentPaging.h"
#include "content/ContentStyle.h"
#include "content/SystemMessageCell.h"
#include "content/SystemMessageDetailVC.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/NavigationController.h"
#include "screen/Lazy.h"
#include "screen/Palette.h"
#include "screen/Road.h"

namespace lz {

void SystemMessageListVC::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->addSubview(messageTableView());
  // The first call of messageTableView, one line up, builds the table and starts the first load,
  // so the screen needs no separate load call.
  messageTableView()->makeConstraints([&](kit::ConstraintMaker& make) { make.edges().equalTo(root); });
}

void SystemMessageListVC::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  view()->setBackgroundColor(palette::kPage);
  setupBackButton();
  setIsExtendLayout(false);
  setTitle("系统消息");
}

void SystemMessageListVC::loadMessageListWithPage(const MessageList::Page& page) {
  // The request carries the page number; the member pointer tells the loader where the parsed rows
  // lie in the finished request.
  ContentPaging::load(*this, list_, page, std::make_shared<GetMessageListAPI>(page.number),
                      &GetMessageListAPI::messageList, messageTableView());
}

// Sent on every tap, read or not. Every row of that message in the list shown takes the
// confirmation, whenever it arrives.
void SystemMessageListVC::markRead(long long messageId) {
  // The id is captured by value because the reply comes after this method has returned. Rows are
  // found by id and not by index, since a refresh in between can move them.
  road(*this, std::make_shared<PostMessageReadAPI>(kit::format("%lld", messageId)))
      .failureMessage("")
      .onReply([messageId](SystemMessageListVC& self, PostMessageReadAPI& api) {
        const kit::Json& result = api.result();
        // The type test stands before the get, so a result that is not a string is dropped without
        // being read as one.
        if (!api.done() || !result.is_string() || result.get<std::string>() != "ok") return;
        for (auto& message : self.list_.rows()) {
          if (message.messageId == messageId) message.status = "read";
        }
        self.messageTableView()->reloadData();
      })
      .start();
}

// --- Table ------------------------------------------------------------------------------

long SystemMessageListVC::tableViewNumberOfRowsInSection(kit::TableView&, long) {
  return static_cast<long>(list_.rows().size());
}

std::shared_ptr<kit::TableViewCell> SystemMessageListVC::tableViewCellForRowAtIndexPath(
    kit::TableView&, const kit::IndexPath& indexPath) {
  // A new cell for each call, so nothing from another row can linger in it.
  auto cell = SystemMessageCell::create();
  cell->setAccessoryType(kit::TableViewCellAccessoryType::DisclosureIndicator);
  const auto& rows = list_.rows();
  // With 20 rows, indexes 0 to 19 are filled; -1 or 20 still returns a cell, with only the arrow
  // set.
  if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rows.size()) {
    cell->configureForModel(rows[static_cast<std::size_t>(indexPath.row)]);
  }
  return cell;
}

double SystemMessageListVC::tableViewHeightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {
  return SystemMessageCell::kRowHeight;
}

// Separators across the full width.
void SystemMessageListVC::tableViewWillDisplayCellForRowAtIndexPath(kit::TableView&, kit::TableViewCell& cell,
                                                                    const kit::IndexPath&) {
  cell.setSeparatorInset(kit::EdgeInsets{});
}

void SystemMessageListVC::tableViewDidSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) {
  // Comes before the range check, so the highlight goes even when the row no longer exists.
  tableView.deselectRowAtIndexPath(indexPath, true);
  const auto& rows = list_.rows();
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows.size()) return;
  // A copy, so the detail is handed the message as it was at the tap, whatever happens to the rows
  // afterwards.
  const MessageModel message = rows[static_cast<std::size_t>(indexPath.row)];
  markRead(message.messageId);
  auto navigation = navigationController();
  // By now the read mark is already on its way; without a navigation controller only the detail is
  // left out.
  if (!navigation) return;
  auto detail = std::make_shared<SystemMessageDetailVC>();
  detail->setModel(message);
  navigation->pushViewController(detail, true);
}

// --- Views ------------------------------------------------------------------------------

// The first page loads once the table is on screen; the footer comes after the header.
const std::shared_ptr<kit::TableView>& SystemMessageListVC::messageTableView() {
  return lazy(messageTableView_, [&] {
    auto table = std::make_shared<kit::TableView>(kit::Rect(), kit::TableViewStyle::Plain);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::SingleLine);
    table->setTableFooterView(std::make_shared<kit::View>());
    // Weak handles, because the controller owns the table and strong ones would form a cycle.
    table->setDataSource(kit::weakFrom(this));
    table->setDelegate(kit::weakFrom(this));
    // Set before the header and footer are attached, so a loader is there when either asks for a
    // page.
    list_.setLoader([this](const MessageList::Page& page) { loadMessageListWithPage(page); });
    auto header = kit::RefreshHeader::attach(table, kit::RefreshStyle::ArrowAndStateText);
    header->beginRefreshing();
    list_.attach(header, kit::RefreshFooter::attach(table, kit::RefreshFooter::Trigger::Automatic));
    return table;
  });
}

}  // namespace lz
