#pragma once
// Loads images by URL through the HTTP client, with a memory cache and a disk cache.
//
// - Lookup order: memory, then disk, then the network; concurrent loads of one URL share one
//   exchange. A download counts only with a status of 200-299 and data that decodes.
// - A picture costs what it draws: it is decoded no larger than the largest view waiting for
//   it needs (ImageView::pictureNeed, read when the decode begins, so a view laid out while
//   its picture came counts at its size), unless one asks for it whole (loadImage does by
//   default: a caller that saves or searches a picture needs every pixel). A view that has no
//   size yet counts as one that fits the main screen; once layout gives it a size its copy
//   does not reach, it is given a larger one. A copy that came too small for a view laid out
//   larger meanwhile is made again from the same bytes.
// - The memory cache keeps one copy a URL and counts what copies hold resident (their pixels
//   in whole pages, Pixels::heldBytes). A copy serves a view it reaches (PictureNeed::isReachedBy): a larger copy serves a
//   smaller view, a smaller one never a larger view, which gets a larger copy that then
//   takes its place. A copy costing more than the whole cache is not kept.
// - A URL whose query carries a token ("token=") is cached in memory only, never on disk:
//   the session token must not be written into file names or kept past the process.
// - The disk cache is <data folder>/ImageCache: one file per URL, named by the URL's SHA-256,
//   holding the bytes as downloaded. Its folder is opened as the app's private folders are
//   (folders::openPrivateFolderIn: made with mode 0700 like the data folder, never through a
//   link, this user's own), and every read, write and removal is made relative to it, so
//   nothing outside it is ever touched; where it cannot be opened so (a link or another
//   user's folder in its place), pictures come from the network and are kept in memory only.
//   Every call on it (the open, reads, writes, sweeps) runs on DriveCalls, in the app's data
//   lane (Drive::appData), never on the main loop or a worker; a download's file is written
//   there (a durable call) once its picture went to its views. Past its bound (the temporaries
//   of writers at work counted) its oldest pictures go; what writers cut by the program's end
//   left is removed (see sweepDisk).
// - What is only cached never waits on the drive. The names of the pictures in the folder are
//   known from its first sweep's listing (with the names written since, without those the
//   sweeps and clearDisk removed): an address whose name is not there goes to the network at
//   once, with no call on the drive. A cached file (or any, until the listing is known) is read
//   (Urgency::Shown) and decoded on a worker; the reads of one file are one call (JoinedCalls),
//   so a file whose read is held is never opened again while that read is out. A read that has
//   not begun and brought bytes within kCachedReadMoment of the loop's clock (it waits for a
//   thread, or is held in the kernel) is let go and the picture fetched instead, and the read's
//   answer, should it come, is dropped; one that moves is let finish, judged by its rate as any
//   file's read is, and the picture fetched only once it is found too slow. A picture fetched
//   so is not written again (its file is there).
// - Completions run on the main loop, on a later turn than the call.
// - A download nobody waits for any more (each view that asked shows another URL or has
//   gone, each other asker has let go) is cancelled, with its decode, on the next turn.
//   Downloads go in the client's picture slots (HttpLane::Pictures), fetchData's too; each
//   has an owner of its own, so of those waiting for one server the one asked last goes first.
// Everything here is called on the main thread only; pictures decode on worker threads
// (kit::BackgroundQueue), so a large or hostile picture never holds the loop.
#include "kit/foundation/JoinedCalls.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WorkOwner.h"
#include "kit/media/Image.h"
#include "kit/media/PictureNeed.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/ImageView.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class ImageLoader {
 public:
  using ImageCompletion = std::function<void(ImagePtr)>;  // nullptr when the load failed
  using DataCompletion = std::function<void(std::optional<std::string>)>;

  static constexpr std::size_t kMemoryCacheBytes = 64u * 1024u * 1024u;
  static constexpr std::uint64_t kDiskCacheBytes = 256u * 1024u * 1024u;
  // A cached file larger than this is not read (and downloaded again).
  static constexpr std::uint64_t kMostCachedFileBytes = 64u * 1024u * 1024u;
  // Seconds within which a cached file's read must have begun and brought bytes, or its picture
  // is fetched instead.
  static constexpr double kCachedReadMoment = 0.3;

  // The loader of the shared client, caching under the app's data folder.
  static ImageLoader& shared();

  // An empty folder means "<data folder>/ImageCache", looked up at each use.
  ImageLoader(HttpClient& client, std::string diskCacheFolder = {}, std::uint64_t diskCacheBytes = kDiskCacheBytes,
              std::size_t memoryCacheBytes = kMemoryCacheBytes);

  // `wanted`: the asker lets go of the load through it (its completion then never runs);
  // unset, the load is always wanted. `need`: the pixels the caller needs of the picture.
  void loadImage(const std::string& url, ImageCompletion completion, std::stop_token wanted = {},
                 PictureNeed need = PictureNeed::whole());

  // Shows the placeholder (or no image) in the view at once, then the image at the URL once
  // it is loaded, unless the view has asked for another URL meanwhile or has gone. A memory
  // copy large enough for the view is shown at once (any copy while the view has no size);
  // a smaller one stands in for the placeholder until the larger comes. A failed load leaves
  // what the view showed. `completion`, if any, gets the image (nullptr on failure) on a
  // later turn of the loop; without one, the view alone waits for the load.
  void setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url, ImagePtr placeholder = nullptr,
                       ImageCompletion completion = {});

  // The bytes at the URL, fetched afresh (no cache) in the client's picture slots, handed over
  // as they came (never copied); nothing when the exchange fails. Once `owner` lets go the
  // transfer is cancelled, waiting or running, and the completion never runs.
  static void fetchData(HttpClient& client, const std::string& url, DataCompletion completion, std::stop_token owner);
  static void fetchData(const std::string& url, DataCompletion completion, std::stop_token owner);

  // The copy in the memory cache, if any, whatever its size.
  ImagePtr cachedImage(const std::string& url) const;
  // The decoded bytes the memory cache holds.
  std::size_t memoryCacheBytes() const { return memoryBytes_; }
  void clearMemory();
  // Removes every picture of the disk cache (on DriveCalls; those that writers still write
  // stay), with the listing of its names.
  void clearDisk();

  // Tests (they look at the drive on the calling thread, which the loader itself never does):
  // whether the URL's file is in the cache folder, and a sweep of it as the loader makes one.
  bool isOnDisk(const std::string& url) const;
  // Removes what writers that died left in the disk cache's folder (a temporary cut by the
  // program's end) and leaves the temporaries of those that live (another process's too),
  // counting them; when the folder then holds more than the bound, removes its oldest pictures
  // until it holds three quarters of it. Answers the bytes the folder holds. The loader sweeps
  // on DriveCalls when it first uses a cache folder (so at the program's next start) and when
  // its writes may have passed the bound.
  std::uint64_t sweepDisk() const;

  static bool carriesToken(const std::string& url);
  std::string diskCacheFolder() const;
  std::string diskPath(const std::string& url) const;

 private:
  // A decoded copy of a URL's picture; `whole` when it holds every pixel of the file.
  struct Copy {
    ImagePtr image;
    bool whole = false;
  };
  // The pixels an asker needs now; nothing while its view has no size.
  using NeedNow = std::function<std::optional<PictureNeed>()>;
  struct Waiter {
    ImageCompletion completion;
    NeedNow need;
    std::stop_token wanted;
    std::weak_ptr<ImageView> view;  // the view it loads for, if any
    bool waiting = true;
    std::shared_ptr<LetGoWatch> watch;  // of `wanted`
  };
  // A picture's bytes as they came, from a file or an exchange, held while anyone uses them.
  using Bytes = std::shared_ptr<const std::string_view>;
  // The askers of one URL and its one exchange (disk read or download, then decode), which
  // `work` owns. While its cached file's read is waited for, `readWant` is its want of it, and
  // `readBytesBefore` the bytes the read had brought when wanted (a read joined may be under way).
  struct Pending {
    Pending() = default;
    ~Pending() { RunLoop::main().cancel(moment); }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    std::uint64_t id = 0;
    std::vector<Waiter> waiters;
    WorkOwner work;
    std::uint64_t readWant = 0;
    std::uint64_t readBytesBefore = 0;
    bool fetchedInstead = false;  // though its file is there
    RunLoop::TimerId moment = 0;
    bool checkPosted = false;
  };
  struct Kept {
    Copy copy;
    std::list<std::string>::iterator age;
  };
  // Where a picture's bytes came from: the disk cache (a file that does not decode is
  // downloaded), the network (its bytes are then written to the disk cache), or a decode of
  // the same bytes before (made again for a larger need).
  enum class From { Disk, Network, Again };

  struct DiskUse;

  static PictureNeed needOf(const Waiter& waiter);
  static bool serves(const Copy& copy, const PictureNeed& need);
  const Kept* keptFor(const std::string& url, const PictureNeed& need) const;
  void remember(const std::string& url, const Copy& copy);
  void touch(const std::string& url);
  void forget(std::map<std::string, Kept>::iterator kept);

  // Adds the asker to the URL's exchange; answers whether it begins one (the caller starts it).
  bool addWaiter(const std::string& url, Waiter waiter);
  void load(const std::string& url, Waiter waiter, const PictureNeed& need);
  Waiter viewWaiter(const std::shared_ptr<ImageView>& view, const std::string& url, ImageCompletion completion,
                    std::stop_token wanted) const;
  void watchResizes(const std::shared_ptr<ImageView>& view, const std::string& url);
  void viewResized(const std::weak_ptr<ImageView>& weakView, const std::string& url);

  // The cache folder's use, a sweep of it begun when it is new to the loader.
  std::shared_ptr<DiskUse> diskUseOf(const std::string& folder);
  static void sweepLater(const std::shared_ptr<DiskUse>& use, std::uint64_t bound, std::stop_token wanted);
  // Begins the exchange of the URL's pending: from the disk cache where it may hold the
  // picture, else from the network.
  void beginExchange(const std::string& url);
  Pending* pendingOf(const std::string& url, std::uint64_t id);
  void readFromDisk(const std::string& url, Pending& pending, std::shared_ptr<DiskUse> use, std::string name);
  void readAnswered(const std::string& url, std::uint64_t pendingId, const Bytes& bytes);
  void lookAtRead(const std::string& url, std::uint64_t pendingId);
  void download(const std::string& url, std::stop_token work);
  void decode(const std::string& url, Bytes bytes, From from);
  void decoded(const std::string& url, const Bytes& bytes, const Copy& copy, From from);
  void writeToDisk(const std::string& url, Bytes bytes);
  void finish(const std::string& url, const Copy& copy, const Bytes& bytes);
  void waiterLetGo(const std::string& url, std::uint64_t pendingId, std::size_t index);
  void dropIfNobodyWaits(const std::string& url);

  HttpClient& client_;
  std::string diskFolder_;
  std::uint64_t diskBytes_;
  std::size_t memoryBound_;
  std::string sweptFolder_;
  std::shared_ptr<DiskUse> diskUse_;  // of sweptFolder_
  WorkOwner diskWork_;                // the sweeps
  JoinedCalls<Bytes> cachedReads_{DriveCalls::shared(), nullptr};  // by file; nothing when too slow
  // Least recently used first.
  std::list<std::string> order_;
  std::map<std::string, Kept> memory_;
  std::size_t memoryBytes_ = 0;
  std::map<std::string, std::unique_ptr<Pending>> pending_;  // their work stops when the loader goes
  std::uint64_t nextPendingId_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kit
