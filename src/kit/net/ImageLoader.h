#pragma once
// Loads images by URL through the HTTP client, with a memory cache and a disk cache.
//
// - Lookup order: memory, then disk, then the network; concurrent loads of one URL share one
//   exchange. A download counts only with a status of 200-299 and data that decodes.
// - A URL whose query carries a token ("token=") is cached in memory only, never on disk:
//   the session token must not be written into file names or kept past the process.
// - The disk cache is <data folder>/ImageCache: one file per URL, named by the URL's SHA-256,
//   holding the bytes as downloaded, written (atomically) by the worker that decoded them.
//   Folders it makes (the data folder too) are mode 0700. Past its bound (the temporaries of
//   writers at work counted) its oldest pictures go; what writers cut by the program's end
//   left is removed (see sweepDisk).
// - Completions run on the main loop, on a later turn than the call.
// - A download nobody waits for any more (each view that asked shows another URL or has
//   gone, each other asker has let go) is cancelled, with its decode, on the next turn.
//   Downloads go in the client's picture slots (HttpLane::Pictures), fetchData's too; each
//   has an owner of its own, so of those waiting for one server the one asked last goes first.
// Everything here is called on the main thread only; pictures decode on worker threads
// (kit::BackgroundQueue), so a large or hostile picture never holds the loop.
#include "kit/foundation/WorkOwner.h"
#include "kit/media/Image.h"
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

  // The loader of the shared client, caching under the app's data folder.
  static ImageLoader& shared();

  // An empty folder means "<data folder>/ImageCache", looked up at each use.
  ImageLoader(HttpClient& client, std::string diskCacheFolder = {}, std::uint64_t diskCacheBytes = kDiskCacheBytes);

  // `wanted`: the asker lets go of the load through it (its completion then never runs);
  // unset, the load is always wanted.
  void loadImage(const std::string& url, ImageCompletion completion, std::stop_token wanted = {});

  // Shows the placeholder (or no image) in the view at once, then the image at the URL once
  // it is loaded, unless the view has asked for another URL meanwhile or has gone. A memory
  // hit is shown at once. A failed load leaves the placeholder. `completion`, if any, gets
  // the image (nullptr on failure) on a later turn of the loop; without one, the view alone
  // waits for the load.
  void setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url, ImagePtr placeholder = nullptr,
                       ImageCompletion completion = {});

  // The bytes at the URL, fetched afresh (no cache) in the client's picture slots, handed over
  // as they came (never copied); nothing when the exchange fails. Once `owner` lets go the
  // transfer is cancelled, waiting or running, and the completion never runs.
  static void fetchData(HttpClient& client, const std::string& url, DataCompletion completion, std::stop_token owner);
  static void fetchData(const std::string& url, DataCompletion completion, std::stop_token owner);

  // The image if it is in the memory cache.
  ImagePtr cachedImage(const std::string& url) const;
  bool isOnDisk(const std::string& url) const;
  void clearMemory();
  void clearDisk();
  // Removes what writers that died left in the disk cache's folder (a temporary cut by the
  // program's end) and leaves the temporaries of those that live (another process's too),
  // counting them; when the folder then holds more than the bound, removes its oldest pictures
  // until it holds three quarters of it. Answers the bytes the folder holds. The loader sweeps
  // on a worker when it first uses a cache folder (so at the program's next start) and when its
  // writes may have passed the bound.
  std::uint64_t sweepDisk() const;

  static bool carriesToken(const std::string& url);
  std::string diskCacheFolder() const;
  std::string diskPath(const std::string& url) const;

 private:
  struct Waiter {
    ImageCompletion completion;
    bool waiting = true;
    std::shared_ptr<LetGoWatch> watch;  // of the asker's token
  };
  // The askers of one URL and its one exchange (download or disk read, then decode), which
  // `work` owns.
  struct Pending {
    std::uint64_t id = 0;
    std::vector<Waiter> waiters;
    WorkOwner work;
    bool checkPosted = false;
  };

  struct DiskUse;

  // The cache folder's use, a sweep of it begun when it is new to the loader.
  std::shared_ptr<DiskUse> diskUseOf(const std::string& folder);
  static void sweepLater(const std::shared_ptr<DiskUse>& use, const std::string& folder, std::uint64_t bound,
                         std::stop_token wanted);
  void remember(const std::string& url, const ImagePtr& image);
  void readFromDiskOrDownload(const std::string& url, std::stop_token work);
  void decodeDownload(const std::string& url, std::string bytes, std::stop_token work);
  void download(const std::string& url, std::stop_token work);
  void finish(const std::string& url, const ImagePtr& image);
  void waiterLetGo(const std::string& url, std::uint64_t pendingId, std::size_t index);
  void dropIfNobodyWaits(const std::string& url);

  HttpClient& client_;
  std::string diskFolder_;
  std::uint64_t diskBytes_;
  std::string sweptFolder_;
  std::shared_ptr<DiskUse> diskUse_;  // of sweptFolder_
  WorkOwner diskWork_;                // the sweeps
  // Least recently used first.
  std::list<std::string> order_;
  std::map<std::string, std::pair<ImagePtr, std::list<std::string>::iterator>> memory_;
  std::size_t memoryBytes_ = 0;
  std::map<std::string, std::unique_ptr<Pending>> pending_;  // their work stops when the loader goes
  std::uint64_t nextPendingId_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kit
