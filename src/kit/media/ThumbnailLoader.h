#pragma once
// Thumbnails of picture files, made off the main loop: a request is queued, and one file at a
// time is read on a worker thread (BackgroundQueue), the latest request first (the cells on
// screen now), so a grid of hundreds of files scrolls at full speed while its thumbnails fill
// in, and a file that is slow to decode never holds the window. Made thumbnails are kept in a
// cache of bounded size, the least recently used dropped first; the queue keeps only the
// latest requests. A loader that is gone, or told to drop its work, while a file is read
// stops that read and is told nothing, even of a read that had just finished. A read that has
// not come back within kMostReadSeconds (a file on a filesystem whose read may never return, or
// a costly picture) no longer holds the others: the next file goes on beside it, and what it
// brings is kept whenever it comes; at most kMostLingering reads linger so. A file not read
// because a read of its filesystem stalls (PictureFile::Problem::BehindAStall), or because its
// read for an earlier loader has not ended, is neither kept nor told: it waits, and is asked
// for again when one of the lingering reads comes back (or when it is requested again).
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WorkOwner.h"
#include "kit/media/PictureFile.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace kit {

class ThumbnailLoader : public std::enable_shared_from_this<ThumbnailLoader> {
 public:
  using Ready = std::function<void(const std::string& path)>;
  using Read = std::function<PictureFile::Result(const std::string& path, int side, double scale,
                                                 const std::stop_token& stop)>;

  static constexpr std::size_t kDefaultCapacity = 240;
  static constexpr std::size_t kMaxQueued = 64;
  // How long the read under way may hold the next one back: longer than a read waits before
  // its filesystem counts as stalled (a second), so that the next file of that filesystem is
  // then held behind the stall at once rather than blocking beside it.
  static constexpr double kMostReadSeconds = 2.0;
  // Reads let go on beside the next that may be awaited at once (one for each filesystem
  // whose read stalls, as the reads behind a stall return at once); past them the next file
  // waits for one to come back.
  static constexpr std::size_t kMostLingering = 3;

  // Thumbnails of side x side pixels at `scale` pixels a point.
  static std::shared_ptr<ThumbnailLoader> create(int side, double scale, std::size_t capacity = kDefaultCapacity);

  // Told on the main loop when the thumbnail of a path (or its problem) is ready.
  void setReady(Ready ready) { ready_ = std::move(ready); }
  // Tests: reads a file's thumbnail in place of PictureFile::readThumbnail (on the worker).
  void setReadForTesting(Read read) { read_ = std::move(read); }

  // The thumbnail made for the path (marked as just used), or nothing yet.
  const PictureFile::Result* cached(const std::string& path);
  // Asks for the path's thumbnail unless it is cached or being made.
  void request(const std::string& path);
  // Forgets the requests not yet served and stops the read under way (the grid has gone);
  // what is cached stays.
  void dropRequests();

  std::size_t cachedCount() const { return cache_.size(); }
  std::size_t queuedCount() const { return queue_.size(); }
  // Paths waiting behind a stalled read.
  std::size_t waitingCount() const { return behindAStall_.size(); }

 private:
  ThumbnailLoader(int side, double scale, std::size_t capacity);
  void scheduleTurn();
  void turn();
  void readNext();
  void arrived(const std::string& path, PictureFile::Result result);
  void letTheNextGoOn(const std::string& path);
  void waitBehindAStall(const std::string& path);
  void askAgainForTheWaiting();
  void enqueue(const std::string& path);
  void store(const std::string& path, PictureFile::Result result);

  int side_;
  double scale_;
  std::size_t capacity_;
  Ready ready_;
  std::deque<std::string> queue_;  // latest at the front
  bool turnScheduled_ = false;
  std::string reading_;  // the path on the worker now, empty when none
  RunLoop::TimerId readTimeLimit_ = 0;  // lets the next file go on beside reading_
  std::unordered_set<std::string> lingering_;  // reads that took too long, still awaited
  std::deque<std::string> behindAStall_;       // oldest first, kMaxQueued at most
  Read read_;
  WorkOwner work_;
  std::list<std::string> recency_;  // most recent at the front
  struct Entry {
    PictureFile::Result result;
    std::list<std::string>::iterator place;
  };
  std::unordered_map<std::string, Entry> cache_;
};

}  // namespace kit
