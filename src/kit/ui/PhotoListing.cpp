#include "kit/ui/PhotoListing.h"

#include "kit/foundation/RunLoop.h"
#include "kit/ui/PhotoLibrary.h"

#include <map>

namespace kit {

// A listing given to the calls: asked to stop when nobody waits for it any more.
struct PhotoListing::Run {
  std::stop_source stop;
};

namespace {

// The main loop's alone.
struct ListingState {
  // The listing under way. Its call owns it, so a call the pool dropped (its stop) leaves none.
  std::weak_ptr<void> underWay;
  std::map<std::uint64_t, PhotoListing::Done> waiters;
  std::uint64_t nextWaiter = 1;
  std::size_t begun = 0;
};

ListingState& listingState() {
  static ListingState state;
  return state;
}

}  // namespace

PhotoListing::Waiter::~Waiter() {
  auto& state = listingState();
  state.waiters.erase(id_);
  if (!state.waiters.empty()) return;
  if (auto run = std::static_pointer_cast<Run>(state.underWay.lock())) run->stop.request_stop();
}

std::unique_ptr<PhotoListing::Waiter> PhotoListing::list(Done done) {
  auto& state = listingState();
  const std::uint64_t id = state.nextWaiter++;
  state.waiters.emplace(id, std::move(done));
  if (state.underWay.expired()) begin();
  return std::unique_ptr<Waiter>(new Waiter(id));
}

std::size_t PhotoListing::begunCount() { return listingState().begun; }

PhotoListing::Listed PhotoListing::listHere(DriveCalls::Call& call, const std::stop_token& stop) {
  Listed listed;
  listed.folder = PhotoLibrary::folder(call);
  listed.photos = PhotoLibrary::picturesIn(listed.folder, listed.opened, call, stop);
  return listed;
}

// The listing answers whatever happens to it, so that whoever waits by then is told or a new
// listing begun; only the pool's own stop (the program's end) drops it.
void PhotoListing::begin() {
  auto& state = listingState();
  auto run = std::make_shared<Run>();
  state.underWay = run;
  ++state.begun;
  DriveCalls::Options options;
  options.urgency = DriveCalls::Urgency::Asked;
  options.drive = "photo library";
  DriveCalls::shared().run(
      [run](DriveCalls::Call& call) -> RunLoop::Task {
        Listed listed = listHere(call, run->stop.get_token());
        const bool whole = !run->stop.stop_requested() && !call.stop().stop_requested();
        return [run, whole, listed = std::move(listed)] { ended(run, whole, listed); };
      },
      {}, options);
}

void PhotoListing::ended(const std::shared_ptr<Run>& run, bool whole, const Listed& listed) {
  auto& state = listingState();
  if (state.underWay.lock() == run) state.underWay.reset();
  if (state.waiters.empty()) return;
  if (!whole) {
    begin();
    return;
  }
  std::map<std::uint64_t, Done> told;
  told.swap(state.waiters);
  for (auto& [id, done] : told) {
    if (done) done(listed);
  }
}

}  // namespace kit
