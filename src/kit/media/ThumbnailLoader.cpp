#include "kit/media/ThumbnailLoader.h"

#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/Folders.h"

#include <algorithm>

namespace kit {

std::shared_ptr<ThumbnailLoader> ThumbnailLoader::create(int side, double scale, std::size_t capacity) {
  return std::shared_ptr<ThumbnailLoader>(new ThumbnailLoader(side, scale, capacity));
}

ThumbnailLoader::ThumbnailLoader(int side, double scale, std::size_t capacity)
    : side_(std::max(1, side)), scale_(scale), capacity_(std::max<std::size_t>(1, capacity)) {}

ThumbnailLoader::~ThumbnailLoader() { dropRequests(); }

const PictureFile::Result* ThumbnailLoader::cached(const std::string& path) {
  auto found = cache_.find(path);
  if (found == cache_.end()) return nullptr;
  recency_.splice(recency_.begin(), recency_, found->second.place);
  return &found->second.result;
}

void ThumbnailLoader::request(const std::string& path) {
  if (cache_.count(path) != 0) return;
  if (std::any_of(underWay_.begin(), underWay_.end(), [&](const auto& asked) { return asked.first == path; })) return;
  underWay_.emplace_back(path, std::stop_source());
  const std::stop_token wanted = underWay_.back().second.get_token();
  if (underWay_.size() > kMaxQueued) {
    underWay_.front().second.request_stop();
    underWay_.pop_front();
  }
  read(path, wanted);
}

void ThumbnailLoader::dropRequests() {
  for (auto& asked : underWay_) asked.second.request_stop();
  underWay_.clear();
}

void ThumbnailLoader::read(const std::string& path, std::stop_token wanted) {
  std::weak_ptr<ThumbnailLoader> weakSelf = weak_from_this();
  DriveCalls::Options options;
  options.urgency = DriveCalls::Urgency::Shown;
  options.drive = folders::folderOf(path);
  options.judgeRate = true;
  DriveCalls::shared().run(
      [weakSelf, path, wanted, side = side_, scale = scale_, read = read_](DriveCalls::Call& call) -> RunLoop::Task {
        if (read) {
          return [weakSelf, path, result = read(path, side, scale, call.stop())] {
            if (auto self = weakSelf.lock()) self->arrived(path, result);
          };
        }
        PictureFile::Problem problem = PictureFile::Problem::None;
        auto bytes = PictureFile::readBytes(path, call, problem);
        return [weakSelf, path, wanted, problem, bytes = std::move(bytes)] {
          auto self = weakSelf.lock();
          if (!self) return;
          if (bytes) {
            self->decode(path, bytes, wanted);
          } else {
            self->arrived(path, PictureFile::Result{nullptr, problem});
          }
        };
      },
      wanted, options,
      [weakSelf, path] {
        if (auto self = weakSelf.lock()) self->arrived(path, PictureFile::Result{nullptr, PictureFile::Problem::TooSlow});
      });
}

void ThumbnailLoader::decode(const std::string& path, std::shared_ptr<const std::string> bytes, std::stop_token wanted) {
  std::weak_ptr<ThumbnailLoader> weakSelf = weak_from_this();
  BackgroundQueue::shared().run(
      [weakSelf, path, bytes = std::move(bytes), side = side_, scale = scale_](const std::stop_token& stop) -> RunLoop::Task {
        return [weakSelf, path, result = PictureFile::decodeThumbnail(*bytes, side, scale, stop)] {
          if (auto self = weakSelf.lock()) self->arrived(path, result);
        };
      },
      std::move(wanted));
}

void ThumbnailLoader::arrived(const std::string& path, PictureFile::Result result) {
  const auto asked = std::find_if(underWay_.begin(), underWay_.end(), [&](const auto& request) { return request.first == path; });
  if (asked == underWay_.end()) return;
  underWay_.erase(asked);
  if (result.problem == PictureFile::Problem::Stopped) return;
  store(path, std::move(result));
  if (ready_) ready_(path);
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
