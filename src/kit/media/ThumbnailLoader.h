#pragma once
// Thumbnails of picture files, made off the main loop: a file's bytes are read on a thread made
// for waiting (PictureReads on DriveCalls: the calls of one drive share it, a stalled read stops
// counting against that share, and a tap on the same file shares the read), then decoded to the
// thumbnail on a worker (BackgroundQueue), so a grid of hundreds of files scrolls at full speed
// while its thumbnails fill in, and a file that is slow to read or to decode never holds the
// window or the other files.
//
// What the grid shows goes first: show() asks for the files in view (as Urgency::Shown), those it
// just brought into view before those that stayed, each in the grid's order, and lowers the
// requests of files scrolled away (to Later); past kMaxQueued requests the oldest is let go, one
// scrolled away first. Made thumbnails are kept by the file's version (path, size, time of change)
// within a bound of their bytes, the least recently used dropped first, for as long as the loader
// lives (a picker keeps one across its openings). A file that could not be read (it could not be
// opened, a read failed, it came too slowly) is said until the requests are dropped (the picker
// goes), and read again when it is asked for next: its drive may have woken. A file whose read has
// brought nothing within about kWaitingAfter is said to wait for its drive (told as ready), until
// its thumbnail comes. A loader that is gone, or told to drop its requests, lets go of what it
// asked for and is told nothing.
#include "kit/foundation/DriveCalls.h"
#include "kit/media/PhotoFile.h"
#include "kit/media/PictureFile.h"
#include "kit/media/PictureReads.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

namespace kit {

class ThumbnailLoader : public std::enable_shared_from_this<ThumbnailLoader> {
 public:
  using Ready = std::function<void(const std::string& path)>;
  using Urgency = DriveCalls::Urgency;

  // About 240 thumbnails of 184 x 184 pixels (a grid of four columns at twice the points).
  static constexpr std::size_t kDefaultCapacityBytes = std::size_t{32} << 20;
  // What an entry costs beside its pixels, so that problems (no picture) are bounded too.
  static constexpr std::size_t kEntryBytes = 256;
  static constexpr std::size_t kMaxQueued = 64;
  static constexpr double kWaitingAfter = 1.0;

  // Thumbnails of side x side pixels at `scale` pixels a point, their bytes read through `reads`.
  static std::shared_ptr<ThumbnailLoader> create(int side, double scale,
                                                 std::size_t capacityBytes = kDefaultCapacityBytes,
                                                 PictureReads& reads = PictureReads::shared());
  ~ThumbnailLoader();
  ThumbnailLoader(const ThumbnailLoader&) = delete;
  ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

  int side() const { return side_; }
  double scale() const { return scale_; }

  // Told on the main loop when the thumbnail of a path (or its problem) is ready.
  void setReady(Ready ready) { ready_ = std::move(ready); }

  // The thumbnail made for this version of the file (marked as just used), or why it could not be
  // read since the requests were last dropped, or nothing yet.
  const PictureFile::Result* cached(const PhotoFile& file);
  // Whether the file's read waits for its drive: asked for a while, and nothing of it has come.
  bool waiting(const PhotoFile& file);
  // Asks for the file's thumbnail unless it is kept; one asked for already takes this turn.
  void request(const PhotoFile& file, Urgency urgency = Urgency::Shown, long order = 0);
  // The files the grid shows now, in its order (top left first): each is asked for as shown,
  // and every other request under way goes down to Later.
  void show(const std::vector<PhotoFile>& inView);
  // Lets go of the requests not yet served and forgets the files that could not be read (the grid
  // has gone); what is kept stays.
  void dropRequests();

  std::size_t cachedCount() const { return cache_.size(); }
  std::size_t cachedBytes() const { return cachedBytes_; }
  std::size_t queuedCount() const { return underWay_.size(); }
  // Requests under way with this urgency.
  std::size_t queuedCount(Urgency urgency) const;

 private:
  struct Request {
    PhotoFile file;
    std::string version;
    Urgency urgency = Urgency::Shown;
    long order = 0;
    std::uint64_t want = 0;  // while its bytes are read
    std::stop_source decode;
    int looked = 0;  // times the look for reads that wait saw it
    bool waiting = false;
  };

  ThumbnailLoader(int side, double scale, std::size_t capacityBytes, PictureReads& reads);
  std::list<Request>::iterator find(const std::string& path);
  std::list<Request>::iterator findVersion(const std::string& version);
  void setTurn(Request& request, Urgency urgency, long order);
  void letGo(std::list<Request>::iterator request);
  void letGoOfTheOldest();
  void lookForWaitingLater();
  void lookForWaiting();
  // Whether nothing of the read has come yet.
  bool broughtNothing(std::uint64_t want) const;
  void read(const std::string& version, const PictureReads::Outcome& outcome);
  void arrived(const std::string& version, PictureFile::Result result);
  void store(const std::string& version, PictureFile::Result result);

  int side_;
  double scale_;
  std::size_t capacityBytes_;
  PictureReads& reads_;
  Ready ready_;
  std::list<Request> underWay_;  // oldest first
  std::list<std::string> recency_;  // versions, most recent at the front
  struct Entry {
    PictureFile::Result result;
    std::list<std::string>::iterator place;
    std::size_t bytes = 0;
  };
  std::unordered_map<std::string, Entry> cache_;
  std::size_t cachedBytes_ = 0;
  std::unordered_map<std::string, PictureFile::Result> unread_;  // by version, until the requests go
  RunLoop::TimerId waitingLook_ = 0;
};

}  // namespace kit
