#include "kit/media/ThumbnailLoader.h"

#include "kit/foundation/BackgroundQueue.h"

#include <algorithm>
#include <set>

namespace kit {

std::shared_ptr<ThumbnailLoader> ThumbnailLoader::create(int side, double scale, std::size_t capacityBytes,
                                                         PictureReads& reads) {
  return std::shared_ptr<ThumbnailLoader>(new ThumbnailLoader(side, scale, capacityBytes, reads));
}

ThumbnailLoader::ThumbnailLoader(int side, double scale, std::size_t capacityBytes, PictureReads& reads)
    : side_(std::max(1, side)), scale_(scale), capacityBytes_(capacityBytes), reads_(reads) {}

ThumbnailLoader::~ThumbnailLoader() {
  dropRequests();
  RunLoop::main().cancel(waitingLook_);
}

std::size_t ThumbnailLoader::queuedCount(Urgency urgency) const {
  return static_cast<std::size_t>(
      std::count_if(underWay_.begin(), underWay_.end(), [&](const Request& request) { return request.urgency == urgency; }));
}

const PictureFile::Result* ThumbnailLoader::cached(const PhotoFile& file) {
  const std::string version = file.version();
  if (const auto unread = unread_.find(version); unread != unread_.end()) return &unread->second;
  auto found = cache_.find(version);
  if (found == cache_.end()) return nullptr;
  recency_.splice(recency_.begin(), recency_, found->second.place);
  return &found->second.result;
}

bool ThumbnailLoader::waiting(const PhotoFile& file) {
  const auto request = find(file.path);
  return request != underWay_.end() && request->waiting && request->want != 0 && broughtNothing(request->want);
}

bool ThumbnailLoader::broughtNothing(std::uint64_t want) const {
  const auto progress = reads_.progress(want);
  return progress && progress->bytes.load(std::memory_order_relaxed) == 0;
}

// A read is looked at twice, kWaitingAfter apart: at the second it was asked for at least that long
// ago, and it waits if nothing of it has come. The look comes back only while a read was looked at
// once.
void ThumbnailLoader::lookForWaitingLater() {
  if (waitingLook_ != 0) return;
  std::weak_ptr<ThumbnailLoader> weakSelf = weak_from_this();
  waitingLook_ = RunLoop::main().schedule(kWaitingAfter, [weakSelf] {
    if (auto self = weakSelf.lock()) self->lookForWaiting();
  });
}

void ThumbnailLoader::lookForWaiting() {
  waitingLook_ = 0;
  std::vector<std::string> told;
  bool lookAgain = false;
  for (auto& request : underWay_) {
    if (request.looked == 2 || request.want == 0) continue;
    lookAgain = ++request.looked == 1 || lookAgain;
    request.waiting = request.looked == 2 && broughtNothing(request.want);
    if (request.waiting) told.push_back(request.file.path);
  }
  if (lookAgain) lookForWaitingLater();
  for (const auto& path : told) {
    if (ready_) ready_(path);
  }
}

std::list<ThumbnailLoader::Request>::iterator ThumbnailLoader::find(const std::string& path) {
  return std::find_if(underWay_.begin(), underWay_.end(), [&](const Request& request) { return request.file.path == path; });
}

std::list<ThumbnailLoader::Request>::iterator ThumbnailLoader::findVersion(const std::string& version) {
  return std::find_if(underWay_.begin(), underWay_.end(), [&](const Request& request) { return request.version == version; });
}

void ThumbnailLoader::request(const PhotoFile& file, Urgency urgency, long order) {
  const std::string version = file.version();
  if (cache_.count(version) != 0 || unread_.count(version) != 0) return;
  auto asked = find(file.path);
  if (asked != underWay_.end() && asked->version != version) {
    letGo(asked);  // the file changed since
    asked = underWay_.end();
  }
  if (asked != underWay_.end()) {
    setTurn(*asked, urgency, order);
    underWay_.splice(underWay_.end(), underWay_, asked);
    return;
  }
  if (underWay_.size() >= kMaxQueued) letGoOfTheOldest();
  Request& request = underWay_.emplace_back();
  request.file = file;
  request.version = version;
  request.urgency = urgency;
  request.order = order;
  std::weak_ptr<ThumbnailLoader> weakSelf = weak_from_this();
  request.want = reads_.want(file, urgency, order, [weakSelf, version](const PictureReads::Outcome& outcome) {
    if (auto self = weakSelf.lock()) self->read(version, outcome);
  });
  lookForWaitingLater();
}

// What went out of view goes down to Later only once what is in view is asked for: lowered first,
// it could take a turn that falls free before the files in view are in line. What the grid just
// brought into view goes before what stayed in view: where a drive lets reads begin one at a
// time, the row a person scrolled to does not wait behind the rows they scrolled past.
void ThumbnailLoader::show(const std::vector<PhotoFile>& inView) {
  std::set<std::string> shown;
  for (const auto& file : inView) shown.insert(file.path);
  auto inTurn = inView;
  std::stable_partition(inTurn.begin(), inTurn.end(), [&](const PhotoFile& file) {
    const auto asked = find(file.path);
    return asked == underWay_.end() || asked->urgency != Urgency::Shown;
  });
  std::vector<std::uint64_t> lowered;
  for (auto& request : underWay_) {
    if (shown.count(request.file.path) != 0 || (request.urgency == Urgency::Later && request.order == 0)) continue;
    request.urgency = Urgency::Later;
    request.order = 0;
    if (request.want != 0) lowered.push_back(request.want);
  }
  long place = 0;
  for (const auto& file : inTurn) request(file, Urgency::Shown, place++);
  for (const std::uint64_t want : lowered) reads_.setTurn(want, Urgency::Later, 0);
}

void ThumbnailLoader::setTurn(Request& request, Urgency urgency, long order) {
  if (request.urgency == urgency && request.order == order) return;
  request.urgency = urgency;
  request.order = order;
  if (request.want != 0) reads_.setTurn(request.want, urgency, order);
}

void ThumbnailLoader::letGo(std::list<Request>::iterator request) {
  if (request->want != 0) reads_.letGo(request->want);
  request->decode.request_stop();
  underWay_.erase(request);
}

// One scrolled away goes first, else the oldest of all.
void ThumbnailLoader::letGoOfTheOldest() {
  auto oldest = std::find_if(underWay_.begin(), underWay_.end(),
                             [](const Request& request) { return request.urgency == Urgency::Later; });
  if (oldest == underWay_.end()) oldest = underWay_.begin();
  if (oldest != underWay_.end()) letGo(oldest);
}

void ThumbnailLoader::dropRequests() {
  while (!underWay_.empty()) letGo(underWay_.begin());
  unread_.clear();
}

void ThumbnailLoader::read(const std::string& version, const PictureReads::Outcome& outcome) {
  const auto request = findVersion(version);
  if (request == underWay_.end()) return;
  request->want = 0;
  if (!outcome.bytes) {
    arrived(version, PictureFile::Result{nullptr, outcome.problem});
    return;
  }
  std::weak_ptr<ThumbnailLoader> weakSelf = weak_from_this();
  BackgroundQueue::shared().run(
      [weakSelf, version, bytes = outcome.bytes, side = side_, scale = scale_](const std::stop_token& stop) -> RunLoop::Task {
        return [weakSelf, version, result = PictureFile::decodeThumbnail(*bytes, side, scale, stop)] {
          if (auto self = weakSelf.lock()) self->arrived(version, result);
        };
      },
      request->decode.get_token());
}

void ThumbnailLoader::arrived(const std::string& version, PictureFile::Result result) {
  const auto request = findVersion(version);
  if (request == underWay_.end()) return;
  const std::string path = request->file.path;
  underWay_.erase(request);
  switch (result.problem) {
    case PictureFile::Problem::Stopped: return;
    case PictureFile::Problem::CannotOpen:
    case PictureFile::Problem::Unreadable:
    case PictureFile::Problem::TooSlow: unread_[version] = std::move(result); break;
    default: store(version, std::move(result));
  }
  if (ready_) ready_(path);
}

// The newest stays even alone past the bound: a grid shows what it just asked for. A version
// comes once: it is asked for only while it is not kept.
void ThumbnailLoader::store(const std::string& version, PictureFile::Result result) {
  const std::size_t pixels = result.image ? result.image->rgba().heldBytes() : 0;
  const std::size_t bytes = pixels + version.size() + kEntryBytes;
  recency_.push_front(version);
  cache_[version] = Entry{std::move(result), recency_.begin(), bytes};
  cachedBytes_ += bytes;
  while (cachedBytes_ > capacityBytes_ && cache_.size() > 1) {
    const auto oldest = cache_.find(recency_.back());
    cachedBytes_ -= oldest->second.bytes;
    cache_.erase(oldest);
    recency_.pop_back();
  }
}

}  // namespace kit
