#include "kit/media/ThumbnailLoader.h"

#include "kit/foundation/RunLoop.h"

#include <algorithm>

namespace kit {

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
  if (cache_.count(path) != 0) return;
  std::erase(queue_, path);
  queue_.push_front(path);
  if (queue_.size() > kMaxQueued) queue_.pop_back();
  scheduleTurn();
}

void ThumbnailLoader::scheduleTurn() {
  if (turnScheduled_ || queue_.empty()) return;
  turnScheduled_ = true;
  std::weak_ptr<ThumbnailLoader> weakSelf = weak_from_this();
  RunLoop::main().post([weakSelf] {
    if (auto self = weakSelf.lock()) self->turn();
  });
}

void ThumbnailLoader::turn() {
  turnScheduled_ = false;
  if (queue_.empty()) return;
  const std::string path = queue_.front();
  queue_.pop_front();
  store(path, PictureFile::readThumbnail(path, side_, scale_));
  // The next file on a later turn, so that input and drawing come in between.
  scheduleTurn();
  if (ready_) ready_(path);
}

void ThumbnailLoader::store(const std::string& path, PictureFile::Result result) {
  recency_.push_front(path);
  cache_[path] = Entry{std::move(result), recency_.begin()};
  while (cache_.size() > capacity_) {
    cache_.erase(recency_.back());
    recency_.pop_back();
  }
}

}  // namespace kit
