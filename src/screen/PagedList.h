#pragma once
// The rows of a paged server list and the rules every list screen keeps:
// - pages count from 1; page 1 replaces the rows, a later page appends to them;
// - the page counter moves only when a page's rows were applied, so a page that failed or was
//   refused is asked for again by the next pull-up;
// - a reply asked before the latest pull-down or change of choice (tab, month, kind, filter,
//   search) is dropped, and so is a pull-up's reply that returns after a newer page 1;
// - the pull-down header and the pull-up footer end their refreshing after their load's
//   answer, whatever it was, so the list can always be pulled again;
// - a change of choice loads page 1 of the new choice at once, also while a refresh runs;
// - a screen whose heading names the choice (a month, a kind) calls `missed` when page 1
//   fails or is refused, so the rows of the choice before do not stay under the new heading.
//
// The screen gives the loader that sends a page's request, sent through the list's road:
//
//   list_.setLoader([this](const PagedList<OrderModel>::Page& page) { loadPage(page); });
//   list_.attach(RefreshHeader::attach(table, ...), RefreshFooter::attach(table, ...));
//   ...
//   void Screen::loadPage(const PagedList<OrderModel>::Page& page) {
//     list_.road(*this, page, std::make_shared<GetOrderListApi>(page.number, status_))
//         .onDone([page](auto& self, GetOrderListApi& api) {
//           self.list_.apply(page, api.orderArray().value_or(std::vector<OrderModel>()));
//           self.tableView()->reloadData();
//         })
//         .start();
//   }
//
// Refusals and failures keep the Road's default messages unless the screen says otherwise;
// either way the rows and the counter stay.
#include "kit/ui/RefreshFooter.h"
#include "kit/ui/RefreshHeader.h"
#include "screen/Road.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lz {

template <class Row>
class PagedList {
 public:
  struct Page {
    long number = 1;
    bool first = true;        // a page-1 load (pull-down or new choice), not a pull-up
    std::uint64_t load = 0;   // which load asked for it
    std::uint64_t choice = 0; // which choice it was asked for (moves on with every restart)
  };
  using Loader = std::function<void(const Page&)>;

  PagedList() = default;
  PagedList(const PagedList&) = delete;
  PagedList& operator=(const PagedList&) = delete;

  void setLoader(Loader loader) { state_->loader = std::move(loader); }
  // Pulling the header down refreshes, pulling the footer up loads more; either may be null.
  void attach(const std::shared_ptr<kit::RefreshHeader>& header, const std::shared_ptr<kit::RefreshFooter>& footer) {
    std::weak_ptr<State> weak = state_;
    state_->header = header;
    state_->footer = footer;
    if (header) header->setRefreshingAction([weak] { if (auto s = weak.lock()) s->refresh(); });
    if (footer) footer->setRefreshingAction([weak] { if (auto s = weak.lock()) s->loadMore(); });
  }

  // Page 1 of the current choice; every reply asked before is dropped.
  void refresh() { state_->refresh(); }
  // The choice changed: page 1 of the new one, now. With a header, the header shows the
  // refresh (it is begun, or, when already refreshing, left to end with the new page).
  void restart() { state_->restart(); }
  // The page after the last one applied. Nothing while a page 1 is on its way.
  void loadMore() { state_->loadMore(); }
  // Drops every reply asked so far (a screen leaving its choice without loading another).
  void invalidate() { state_->invalidate(); }

  bool isCurrent(const Page& page) const { return state_->isCurrent(page); }
  // The page's rows: page 1 replaces, a later page appends, and the counter moves to the page.
  // Answers false, changing nothing, when the page is no longer wanted.
  bool apply(const Page& page, std::vector<Row> rows) {
    if (!isCurrent(page)) return false;
    if (page.number <= 1) {
      state_->rows = std::move(rows);
    } else {
      state_->rows.insert(state_->rows.end(), std::make_move_iterator(rows.begin()),
                          std::make_move_iterator(rows.end()));
    }
    state_->page = page.number;
    if (page.first) state_->shownChoice = page.choice;
    return true;
  }
  // A page 1 that brought no rows (failed or refused). When the rows shown are an earlier
  // choice's, they go, so one choice's rows never stand under another's heading; a failed
  // pull-down of the choice shown keeps them. Answers whether the rows went.
  bool missed(const Page& page) {
    if (!page.first || page.choice == state_->shownChoice) return false;
    clear();
    state_->shownChoice = page.choice;
    return true;
  }
  // No rows and back to before page 1 (a list whose new choice brought nothing).
  void clear() {
    state_->rows.clear();
    state_->page = 0;
  }
  // Ends the refreshing of the strip that asked for `page`, if it is still the current load.
  void finish(const Page& page) { state_->finish(page); }

  // The request for `page` on the screen's road: its answer counts only while the page is
  // current, and ends the asking strip's refreshing.
  template <class Owner, class Api>
  Road<Owner, Api> road(Owner& owner, const Page& page, std::shared_ptr<Api> api) {
    std::shared_ptr<State> state = state_;
    return lz::road(owner, std::move(api))
        .onlyWhile([state, page] { return state->isCurrent(page); })
        .afterAnswer([state, page](Owner&) { state->finish(page); });
  }

  const std::vector<Row>& rows() const { return state_->rows; }
  std::vector<Row>& rows() { return state_->rows; }
  // The last page applied; 0 before any.
  long page() const { return state_->page; }

 private:
  struct State {
    Loader loader;
    std::weak_ptr<kit::RefreshHeader> header;
    std::weak_ptr<kit::RefreshFooter> footer;
    std::vector<Row> rows;
    long page = 0;
    std::uint64_t generation = 0;  // moves on with every page 1 and every change of choice
    std::uint64_t loads = 0;
    std::uint64_t choice = 0, shownChoice = 0;  // the choice asked for and the one whose rows show
    Page firstLoad{1, true, 0, 0};  // the latest page-1 load, while it runs
    Page moreLoad{0, false, 0, 0};  // the latest pull-up, while it runs
    std::uint64_t firstGeneration = 0, moreGeneration = 0;
    bool firstRunning = false, moreRunning = false;

    void refresh() {
      ++generation;
      endMore();  // a pull-up under way extends rows that are about to be replaced
      firstLoad = Page{1, true, ++loads, choice};
      firstGeneration = generation;
      firstRunning = true;
      if (loader) loader(firstLoad);
    }
    void restart() {
      ++choice;
      invalidate();
      auto shown = header.lock();
      if (shown && shown->state() == kit::RefreshState::WillRefresh) return;  // its refresh loads the new choice
      if (shown && !shown->isRefreshing()) {
        shown->beginRefreshing();  // its action refreshes on the next turn
        return;
      }
      refresh();
    }
    void loadMore() {
      if (firstRunning) {
        if (auto strip = footer.lock()) strip->endRefreshing();
        return;
      }
      moreLoad = Page{page + 1, false, ++loads, choice};
      moreGeneration = generation;
      moreRunning = true;
      if (loader) loader(moreLoad);
    }
    void invalidate() {
      ++generation;
      firstRunning = false;
      endMore();
    }
    void endMore() {
      if (!moreRunning) return;
      moreRunning = false;
      if (auto strip = footer.lock()) strip->endRefreshing();
    }
    bool isCurrent(const Page& asked) const {
      if (asked.first) return firstRunning && asked.load == firstLoad.load && firstGeneration == generation;
      return moreRunning && asked.load == moreLoad.load && moreGeneration == generation;
    }
    void finish(const Page& asked) {
      if (!isCurrent(asked)) return;
      if (asked.first) {
        firstRunning = false;
        if (auto strip = header.lock()) strip->endRefreshing();
      } else {
        moreRunning = false;
        if (auto strip = footer.lock()) strip->endRefreshing();
      }
    }
  };

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace lz
