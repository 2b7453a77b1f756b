#pragma once
// How the content lists (articles, search results, system messages, training videos) take a
// page. They show no progress overlay and no message for their page requests; a refused page
// counts as an empty one; the load-more footer hides while the last page applied brought
// fewer than ten records. The paged list applies a page by the page it asked for and drops
// the replies of an older ask, and a failed load keeps the rows and the counter and ends the
// strip that asked.
//
//   ContentPaging::load(*this, list_, page, std::make_shared<GetMessageListAPI>(page.number),
//                       &GetMessageListAPI::messageList, messageTableView());
#include "kit/ui/RefreshFooter.h"
#include "screen/PagedList.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace lz {

class ContentPaging {
 public:
  static constexpr std::size_t kPageSize = 10;

  // Sends `api` for `page`; its reply's records (`rowsOf`, nothing when refused) go into
  // `list`, and `listView` (a table or a grid) shows them.
  template <class Owner, class Row, class Api, class ListView>
  static void load(Owner& owner, PagedList<Row>& list, const typename PagedList<Row>::Page& page,
                   std::shared_ptr<Api> api, std::optional<std::vector<Row>> (Api::*rowsOf)() const,
                   const std::shared_ptr<ListView>& listView) {
    std::weak_ptr<ListView> shown = listView;
    PagedList<Row>* rows = &list;  // a member of the owner, which the road keeps alive
    list.road(owner, page, std::move(api))
        .failureMessage("")
        .onReply([rows, page, rowsOf, shown](Owner&, Api& reply) {
          apply(*rows, page, (reply.*rowsOf)().value_or(std::vector<Row>()), shown.lock());
        })
        .start();
  }

  // The page's rows into the list; answers false (changing nothing) when the page is no
  // longer wanted.
  template <class Row, class ListView>
  static bool apply(PagedList<Row>& list, const typename PagedList<Row>::Page& page, std::vector<Row> rows,
                    const std::shared_ptr<ListView>& listView) {
    const bool shortPage = rows.size() < kPageSize;
    if (!list.apply(page, std::move(rows))) return false;
    if (!listView) return true;
    if (auto footer = kit::RefreshFooter::of(*listView)) footer->setHidden(shortPage);
    listView->reloadData();
    return true;
  }
};

}  // namespace lz
