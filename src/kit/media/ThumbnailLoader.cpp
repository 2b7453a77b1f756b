#include "kit/media/ThumbnailLoader.h"

#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/RunLoop.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace kit {

namespace {

// The files whose thumbnail work any loader has given and that work has not ended (a read held
// by a stalled filesystem stays here until it returns, though its loader has gone): a further
// read of such a file would only block beside it (an open of a file whose read is held waits
// for it on some filesystems).
class ThumbnailReadUnderWay {
 public:
  explicit ThumbnailReadUnderWay(std::string path) : path_(std::move(path)) {
    std::lock_guard<std::mutex> lock(mutex());
    paths().insert(path_);
  }
  ~ThumbnailReadUnderWay() {
    std::lock_guard<std::mutex> lock(mutex());
    paths().erase(paths().find(path_));
  }
  ThumbnailReadUnderWay(const ThumbnailReadUnderWay&) = delete;
  ThumbnailReadUnderWay& operator=(const ThumbnailReadUnderWay&) = delete;

  static bool has(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex());
    return paths().count(path) != 0;
  }

 private:
  static std::mutex& mutex() {
    static std::mutex instance;
    return instance;
  }
  static std::multiset<std::string>& paths() {
    static std::multiset<std::string> instance;
    return instance;
  }
  std::string path_;
};

}  // namespace

std::shared_ptr<ThumbnailLoader> ThumbnailLoader::create(int side, double scale, std::size_t capacity) {
  return std::shared_ptr<ThumbnailLoader>(new ThumbnailLoader(side, scale, capacity));
}

ThumbnailLoader::ThumbnailLoader(int side, double scale, std::size_t capacity)
    : side_(std::max(1, side)), scale_(scale), capacity_(std::max<std::size_t>(1, capacity)) {}

const PictureFile::Result* ThumbnailLoader::cached(const std::string& path) {
  auto found = cache_.find(path);
  if (found == cache_.end()) return nullptr;
  recency_.splice(recency_.begin(), recency_, found->second.place);
  return &found->second.result;
}

void ThumbnailLoader::request(const std::string& path) {
  if (cache_.count(path) != 0 || path == reading_ || lingering_.count(path) != 0) return;
  std::erase(behindAStall_, path);
  enqueue(path);
  scheduleTurn();
}

void ThumbnailLoader::enqueue(const std::string& path) {
  std::erase(queue_, path);
  queue_.push_front(path);
  if (queue_.size() > kMaxQueued) queue_.pop_back();
}

// The first file is taken on a later turn, so that all the requests of one layout are queued
// first and the latest of them goes first; each next one as soon as the last has arrived.
void ThumbnailLoader::scheduleTurn() {
  if (turnScheduled_ || !reading_.empty() || queue_.empty()) return;
  turnScheduled_ = true;
  std::weak_ptr<ThumbnailLoader> weakSelf = weak_from_this();
  RunLoop::main().post([weakSelf] {
    if (auto self = weakSelf.lock()) self->turn();
  });
}

void ThumbnailLoader::turn() {
  turnScheduled_ = false;
  readNext();
}

void ThumbnailLoader::dropRequests() {
  queue_.clear();
  reading_.clear();
  lingering_.clear();
  behindAStall_.clear();
  RunLoop::main().cancel(readTimeLimit_);
  work_.dropAll();
}

void ThumbnailLoader::readNext() {
  if (!reading_.empty() || lingering_.size() >= kMostLingering) return;
  // A file still read for an earlier loader waits as one behind a stall.
  while (!queue_.empty() && ThumbnailReadUnderWay::has(queue_.front())) {
    waitBehindAStall(queue_.front());
    queue_.pop_front();
  }
  if (queue_.empty()) return;
  reading_ = queue_.front();
  queue_.pop_front();
  std::weak_ptr<ThumbnailLoader> weakSelf = weak_from_this();
  BackgroundQueue::shared().run(
      [weakSelf, path = reading_, side = side_, scale = scale_, read = read_,
       underWay = std::make_shared<ThumbnailReadUnderWay>(reading_)](const std::stop_token& stop) -> RunLoop::Task {
        PictureFile::Result thumbnail =
            read ? read(path, side, scale, stop) : PictureFile::readThumbnail(path, side, scale, stop);
        return [weakSelf, path, thumbnail = std::move(thumbnail)] {
          if (auto self = weakSelf.lock()) self->arrived(path, thumbnail);
        };
      },
      work_.token());
  readTimeLimit_ = RunLoop::main().schedule(kMostReadSeconds, [weakSelf, path = reading_] {
    if (auto self = weakSelf.lock()) self->letTheNextGoOn(path);
  });
}

// The worker may be held in the read for good: the next file goes on (the queue gives it
// another worker), and this one is still taken if it comes.
void ThumbnailLoader::letTheNextGoOn(const std::string& path) {
  if (path != reading_) return;
  lingering_.insert(path);
  reading_.clear();
  readNext();
}

// Only a read under way or let run beside is taken: one that finished just before its requests were dropped
// is nobody's any more (the path may be asked, and read, anew). A lingering read that comes
// back may have been the stall the waiting files were held behind.
void ThumbnailLoader::arrived(const std::string& path, PictureFile::Result result) {
  bool lingered = false;
  if (path == reading_) {
    reading_.clear();
    RunLoop::main().cancel(readTimeLimit_);
  } else if (lingering_.erase(path) != 0) {
    lingered = true;
  } else {
    return;
  }
  if (result.problem == PictureFile::Problem::BehindAStall) {
    waitBehindAStall(path);
  } else {
    store(path, std::move(result));
  }
  if (lingered) askAgainForTheWaiting();
  readNext();
  if (ready_ && result.problem != PictureFile::Problem::BehindAStall) ready_(path);
}

void ThumbnailLoader::waitBehindAStall(const std::string& path) {
  std::erase(behindAStall_, path);
  behindAStall_.push_back(path);
  if (behindAStall_.size() > kMaxQueued) behindAStall_.pop_front();
}

// The waiting files go before the requests queued since, the latest to wait first.
void ThumbnailLoader::askAgainForTheWaiting() {
  std::deque<std::string> waiting;
  waiting.swap(behindAStall_);
  for (const auto& path : waiting) enqueue(path);
}

void ThumbnailLoader::store(const std::string& path, PictureFile::Result result) {
  if (auto found = cache_.find(path); found != cache_.end()) {
    found->second.result = std::move(result);
    recency_.splice(recency_.begin(), recency_, found->second.place);
    return;
  }
  recency_.push_front(path);
  cache_[path] = Entry{std::move(result), recency_.begin()};
  while (cache_.size() > capacity_) {
    cache_.erase(recency_.back());
    recency_.pop_back();
  }
}

}  // namespace kit
