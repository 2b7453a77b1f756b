#pragma once
// Thumbnails of picture files, made off the main loop: a file's bytes are read on a thread made
// for waiting (DriveCalls, as what shows on screen: the calls of one drive share it, a stalled
// read stops counting against that share), then decoded to the thumbnail on a worker
// (BackgroundQueue), so a grid of hundreds of files scrolls at full speed while its thumbnails
// fill in, and a file that is slow to read or to decode never holds the window or the other
// files. Made thumbnails are kept in a cache of bounded size, the least recently used dropped
// first; at most kMaxQueued requests are under way, the oldest let go past them. A loader that
// is gone, or told to drop its work, lets go of what it asked for and is told nothing.
#include "kit/foundation/RunLoop.h"
#include "kit/media/PictureFile.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <stop_token>
#include <string>
#include <unordered_map>

namespace kit {

class ThumbnailLoader : public std::enable_shared_from_this<ThumbnailLoader> {
 public:
  using Ready = std::function<void(const std::string& path)>;
  // Stands in for a file's read and decode (tests); runs on a thread made for waiting.
  using Read = std::function<PictureFile::Result(const std::string& path, int side, double scale,
                                                 const std::stop_token& stop)>;

  static constexpr std::size_t kDefaultCapacity = 240;
  static constexpr std::size_t kMaxQueued = 64;

  // Thumbnails of side x side pixels at `scale` pixels a point.
  static std::shared_ptr<ThumbnailLoader> create(int side, double scale, std::size_t capacity = kDefaultCapacity);
  ~ThumbnailLoader();

  // Told on the main loop when the thumbnail of a path (or its problem) is ready.
  void setReady(Ready ready) { ready_ = std::move(ready); }
  void setReadForTesting(Read read) { read_ = std::move(read); }

  // The thumbnail made for the path (marked as just used), or nothing yet.
  const PictureFile::Result* cached(const std::string& path);
  // Asks for the path's thumbnail unless it is cached or being made.
  void request(const std::string& path);
  // Forgets the requests not yet served (the grid has gone); what is cached stays.
  void dropRequests();

  std::size_t cachedCount() const { return cache_.size(); }
  std::size_t queuedCount() const { return underWay_.size(); }

 private:
  ThumbnailLoader(int side, double scale, std::size_t capacity);
  void read(const std::string& path, std::stop_token wanted);
  void decode(const std::string& path, std::shared_ptr<const std::string> bytes, std::stop_token wanted);
  void arrived(const std::string& path, PictureFile::Result result);
  void store(const std::string& path, PictureFile::Result result);

  int side_;
  double scale_;
  std::size_t capacity_;
  Ready ready_;
  Read read_;
  // The requests under way, oldest first, each let go through its own source.
  std::list<std::pair<std::string, std::stop_source>> underWay_;
  std::list<std::string> recency_;  // most recent at the front
  struct Entry {
    PictureFile::Result result;
    std::list<std::string>::iterator place;
  };
  std::unordered_map<std::string, Entry> cache_;
};

}  // namespace kit
