#include "kit/net/ImageLoader.h"

#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/Crypto.h"
#include "kit/foundation/DataFolder.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/MemoryPages.h"
#include "kit/foundation/PrivateFile.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/media/ImageCodec.h"
#include "kit/ui/Screen.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>
#include <unordered_set>

namespace kit {

namespace {

std::string sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  return crypto::toHex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::size_t costOf(const ImagePtr& image) { return image ? image->rgba().heldBytes() : 0; }

void post(std::function<void()> task) { RunLoop::main().post(std::move(task)); }

// The bytes, seen as they are, held as long as the view is; a large file's memory goes back to
// the system with them.
std::shared_ptr<const std::string_view> bytesHeldBy(std::string bytes) {
  struct Held {
    std::shared_ptr<const std::string> bytes;
    std::string_view view;
  };
  auto shared = MemoryPages::shareGivingBack(std::move(bytes));
  auto held = std::make_shared<Held>(Held{shared, *shared});
  return std::shared_ptr<const std::string_view>(held, &held->view);
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The cache's folder, opened as the app's private folders are: made when missing, never
// through a link, and this user's own; invalid otherwise.
folders::Descriptor openCacheFolder(const std::string& folder) {
  const std::string path = withoutTrailingSlashes(folder);
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return folders::openPrivateFolderIn(".", path);
  return folders::openPrivateFolderIn(slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1));
}

// A picture's file: the 64 hexadecimal digits of its address's digest.
bool isPictureName(std::string_view name) {
  return name.size() == 64 && std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// What a sweep counted in the cache's folder, and the pictures it left there.
struct Swept {
  std::uint64_t held = 0;
  std::vector<std::string> pictures;
};

// See ImageLoader::sweepDisk; every removal is relative to the open folder. Stopped, it
// removes no picture and answers what it counted.
Swept sweepFolder(int folder, std::uint64_t bound, const std::stop_token& stop) {
  struct Picture {
    std::string name;
    std::uint64_t bytes = 0;
    timespec modified{};
    bool removed = false;
  };
  std::vector<Picture> pictures;
  Swept swept;
  folders::forEachName(folder, stop, [&](const char* name) {
    // Whatever else lies in the cache's folder is a temporary; the writers that live keep theirs.
    const bool picture = isPictureName(name);
    if (!picture && PrivateFile::removeUnlessWritten(folder, name)) return;
    struct stat info {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) return;
    swept.held += static_cast<std::uint64_t>(info.st_size);
    if (picture) pictures.push_back({std::string(name), static_cast<std::uint64_t>(info.st_size), info.st_mtim});
  });
  if (swept.held > bound && !stop.stop_requested()) {
    std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
      return std::tie(a.modified.tv_sec, a.modified.tv_nsec) < std::tie(b.modified.tv_sec, b.modified.tv_nsec);
    });
    const std::uint64_t left = bound / 4 * 3;
    for (Picture& oldest : pictures) {
      if (swept.held <= left) break;
      oldest.removed = ::unlinkat(folder, oldest.name.c_str(), 0) == 0;
      if (oldest.removed) swept.held -= oldest.bytes;
    }
  }
  for (Picture& picture : pictures) {
    if (!picture.removed) swept.pictures.push_back(std::move(picture.name));
  }
  return swept;
}

// What a view not yet laid out counts as: one that fits the main screen.
PictureNeed fitsTheScreen() {
  const Screen& screen = Screen::mainScreen();
  const Size size = screen.bounds().size;
  return PictureNeed::fitting(static_cast<int>(std::ceil(size.width * screen.scale())),
                              static_cast<int>(std::ceil(size.height * screen.scale())));
}

}  // namespace

ImageLoader& ImageLoader::shared() {
  static ImageLoader loader(HttpClient::shared());
  return loader;
}

// The cache folder as the loader uses it: opened by the first call that needs it, and what it
// holds as its last sweep counted it, with what was written since (or more); a sweep is under
// way while `sweeping` is set. Its calls run on DriveCalls threads, several at once.
struct ImageLoader::DiskUse {
  explicit DiskUse(std::string path) : folder(std::move(path)) {}

  // The open folder, -1 when it could not be opened as a private folder. One removed since it
  // was opened (by hand, or by a test) is opened anew.
  int descriptor() {
    const std::lock_guard lock(mutex);
    struct stat info {};
    const bool removed = opened.valid() && ::fstat(opened.get(), &info) == 0 && info.st_nlink == 0;
    if (!tried || removed) {
      tried = true;
      opened = openCacheFolder(folder);
    }
    return opened.get();
  }

  // Whether the folder may hold the picture `name`: any until a sweep has listed it, then those
  // it found with those written since. Asked on the loop: the lock on the names is never held
  // across a call on the drive.
  bool mayHold(const std::string& name) const {
    const std::lock_guard lock(namesMutex);
    return !listed || names.contains(name);
  }
  // A sweep's listing begins; its end gives the pictures it left, or nothing when it was cut.
  void listingBegins() {
    const std::lock_guard lock(namesMutex);
    listing = true;
    writtenMeanwhile.clear();
  }
  void listingEnded(const std::optional<std::vector<std::string>>& left) {
    std::unordered_set<std::string> found;
    if (left) found = {left->begin(), left->end()};
    const std::lock_guard lock(namesMutex);
    listing = false;
    if (left) {
      found.merge(writtenMeanwhile);
      names.swap(found);
      listed = true;
    }
    writtenMeanwhile.clear();
  }
  void wrote(const std::string& name) {
    const std::lock_guard lock(namesMutex);
    names.insert(name);
    if (listing) writtenMeanwhile.insert(name);
  }

  const std::string folder;
  std::atomic<std::uint64_t> bytes{0};
  std::atomic<bool> sweeping{false};

 private:
  std::mutex mutex;
  bool tried = false;
  folders::Descriptor opened;

  mutable std::mutex namesMutex;
  bool listed = false;
  bool listing = false;
  std::unordered_set<std::string> names;
  std::unordered_set<std::string> writtenMeanwhile;
};

ImageLoader::ImageLoader(HttpClient& client, std::string diskCacheFolder, std::uint64_t diskCacheBytes,
                         std::size_t memoryCacheBytes)
    : client_(client),
      diskFolder_(std::move(diskCacheFolder)),
      diskBytes_(diskCacheBytes),
      memoryBound_(memoryCacheBytes) {}

std::string ImageLoader::diskCacheFolder() const {
  return diskFolder_.empty() ? DataFolder::path() + "/ImageCache" : diskFolder_;
}

std::string ImageLoader::diskPath(const std::string& url) const {
  return diskCacheFolder() + "/" + sha256Hex(url);
}

bool ImageLoader::carriesToken(const std::string& url) {
  const auto mark = url.find('?');
  if (mark == std::string::npos) return false;
  const std::string query = text::toLowerAscii(url.substr(mark + 1, url.find('#', mark) - mark - 1));
  return query.find("token=") != std::string::npos;
}

// --- The memory cache ------------------------------------------------------------------

PictureNeed ImageLoader::needOf(const Waiter& waiter) {
  std::optional<PictureNeed> need = waiter.need ? waiter.need() : std::nullopt;
  return need ? *need : fitsTheScreen();
}

bool ImageLoader::serves(const Copy& copy, const PictureNeed& need) {
  return copy.image && (copy.whole || need.isReachedBy({copy.image->pixelWidth(), copy.image->pixelHeight()}));
}

ImagePtr ImageLoader::cachedImage(const std::string& url) const {
  auto it = memory_.find(url);
  return it == memory_.end() ? nullptr : it->second.copy.image;
}

const ImageLoader::Kept* ImageLoader::keptFor(const std::string& url, const PictureNeed& need) const {
  auto it = memory_.find(url);
  return it != memory_.end() && serves(it->second.copy, need) ? &it->second : nullptr;
}

void ImageLoader::clearMemory() {
  memory_.clear();
  order_.clear();
  memoryBytes_ = 0;
}

void ImageLoader::touch(const std::string& url) {
  auto it = memory_.find(url);
  if (it == memory_.end()) return;
  order_.splice(order_.end(), order_, it->second.age);
}

void ImageLoader::forget(std::map<std::string, Kept>::iterator kept) {
  memoryBytes_ -= costOf(kept->second.copy.image);
  order_.erase(kept->second.age);
  memory_.erase(kept);
}

// One copy a URL: the one that serves more (a whole one, else the larger) stays.
void ImageLoader::remember(const std::string& url, const Copy& copy) {
  if (auto it = memory_.find(url); it != memory_.end()) {
    const Copy& old = it->second.copy;
    if (old.whole || (!copy.whole && old.image->pixelWidth() >= copy.image->pixelWidth())) {
      touch(url);
      return;
    }
    forget(it);
  }
  const std::size_t cost = costOf(copy.image);
  if (cost > memoryBound_) return;
  while (memoryBytes_ + cost > memoryBound_ && !order_.empty()) forget(memory_.find(order_.front()));
  order_.push_back(url);
  memory_[url] = {copy, std::prev(order_.end())};
  memoryBytes_ += cost;
}

// --- Askers ----------------------------------------------------------------------------

void ImageLoader::loadImage(const std::string& url, ImageCompletion completion, std::stop_token wanted,
                            PictureNeed need) {
  load(url,
       Waiter{std::move(completion), [need] { return std::optional<PictureNeed>(need); }, std::move(wanted), {}, true,
              nullptr},
       need);
}

void ImageLoader::load(const std::string& url, Waiter waiter, const PictureNeed& need) {
  if (waiter.wanted.stop_requested()) return;
  if (const Kept* kept = keptFor(url, need)) {
    touch(url);
    post([completion = std::move(waiter.completion), image = kept->copy.image, wanted = waiter.wanted] {
      if (completion && !wanted.stop_requested()) completion(image);
    });
    return;
  }
  if (addWaiter(url, std::move(waiter))) beginExchange(url);
}

bool ImageLoader::addWaiter(const std::string& url, Waiter waiter) {
  if (waiter.wanted.stop_requested()) return false;
  auto& pending = pending_[url];
  const bool first = !pending;
  if (first) {
    pending = std::make_unique<Pending>();
    pending->id = nextPendingId_++;
  }
  waiter.waiting = true;
  waiter.watch.reset();
  if (waiter.wanted.stop_possible()) {
    std::weak_ptr<bool> alive = alive_;
    waiter.watch = std::make_shared<LetGoWatch>(
        waiter.wanted, [this, alive, url, id = pending->id, index = pending->waiters.size()] {
          if (!alive.expired()) waiterLetGo(url, id, index);
        });
  }
  pending->waiters.push_back(std::move(waiter));
  return first;
}

// Runs inside the asker's stop callback: the waiter is only marked (its registration is the
// callback running), and whether anyone still waits is looked at on the next turn, so a view
// that asks for the same picture again meanwhile keeps the exchange.
void ImageLoader::waiterLetGo(const std::string& url, std::uint64_t pendingId, std::size_t index) {
  Pending* pending = pendingOf(url, pendingId);
  if (pending == nullptr || index >= pending->waiters.size()) return;
  pending->waiters[index].waiting = false;
  if (pending->checkPosted) return;
  pending->checkPosted = true;
  std::weak_ptr<bool> alive = alive_;
  post([this, alive, url] {
    if (!alive.expired()) dropIfNobodyWaits(url);
  });
}

void ImageLoader::dropIfNobodyWaits(const std::string& url) {
  auto found = pending_.find(url);
  if (found == pending_.end()) return;
  found->second->checkPosted = false;
  const auto& waiters = found->second->waiters;
  if (std::any_of(waiters.begin(), waiters.end(), [](const Waiter& w) { return w.waiting; })) return;
  std::unique_ptr<Pending> dropped = std::move(found->second);
  pending_.erase(found);
  if (dropped->readWant != 0) cachedReads_.letGo(dropped->readWant);
  // `dropped` goes here: its owner cancels the exchange, or stops its decode.
}

ImageLoader::Waiter ImageLoader::viewWaiter(const std::shared_ptr<ImageView>& view, const std::string& url,
                                            ImageCompletion completion, std::stop_token wanted) const {
  std::weak_ptr<ImageView> weakView = view;
  auto shown = [weakView, url, completion = std::move(completion)](ImagePtr image) {
    auto target = weakView.lock();
    if (image && target && target->imageLoadKey() == url) target->setImage(image);
    if (completion) completion(image);
  };
  auto need = [weakView]() -> std::optional<PictureNeed> {
    auto target = weakView.lock();
    return target ? target->pictureNeed() : std::nullopt;
  };
  return Waiter{std::move(shown), std::move(need), std::move(wanted), weakView, true, nullptr};
}

void ImageLoader::setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url, ImagePtr placeholder,
                                  ImageCompletion completion) {
  if (!view) return;
  view->setImageLoadKey(url);
  if (url.empty()) {
    view->setImage(std::move(placeholder));
    if (completion) post([completion = std::move(completion)] { completion(nullptr); });
    return;
  }
  watchResizes(view, url);
  const std::optional<PictureNeed> need = view->pictureNeed();
  auto kept = memory_.find(url);
  // A view with no size yet takes the copy there is: its first layout looks again.
  if (kept != memory_.end() && (!need || serves(kept->second.copy, *need))) {
    ImagePtr cached = kept->second.copy.image;
    view->setImage(cached);
    touch(url);
    if (completion) post([completion = std::move(completion), cached] { completion(cached); });
    return;
  }
  view->setImage(kept != memory_.end() ? kept->second.copy.image : std::move(placeholder));
  // Whoever gave a completion waits for it; otherwise only the view does, until it asks for
  // another URL or goes.
  std::stop_token wanted = completion ? std::stop_token() : view->imageLoadToken();
  if (addWaiter(url, viewWaiter(view, url, std::move(completion), std::move(wanted)))) {
    beginExchange(url);
  }
}

// Looked at on the turn after the layout, never inside it.
void ImageLoader::watchResizes(const std::shared_ptr<ImageView>& view, const std::string& url) {
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<ImageView> weakView = view;
  view->setResizeWatch([this, alive, weakView, url] {
    post([this, alive, weakView, url] {
      if (!alive.expired()) viewResized(weakView, url);
    });
  });
}

// A view laid out anew whose copy does not reach its new size gets a larger one (a view that
// waits for the exchange under way is looked at when its decode begins and when it ends).
void ImageLoader::viewResized(const std::weak_ptr<ImageView>& weakView, const std::string& url) {
  auto view = weakView.lock();
  if (!view || view->imageLoadKey() != url) return;
  if (auto under = pending_.find(url); under != pending_.end()) {
    const auto& waiters = under->second->waiters;
    if (std::any_of(waiters.begin(), waiters.end(),
                    [&](const Waiter& w) { return w.waiting && w.view.lock() == view; })) {
      return;
    }
  }
  const std::optional<PictureNeed> need = view->pictureNeed();
  if (!need) return;
  if (const Kept* kept = keptFor(url, *need)) {
    view->setImage(kept->copy.image);
    touch(url);
    return;
  }
  if (addWaiter(url, viewWaiter(view, url, {}, view->imageLoadToken()))) {
    beginExchange(url);
  }
}

// --- Bytes and decodes -----------------------------------------------------------------

// An address the cache does not hold goes to the network at once, with no call on the drive.
void ImageLoader::beginExchange(const std::string& url) {
  Pending& pending = *pending_.at(url);
  if (!carriesToken(url)) {
    std::shared_ptr<DiskUse> use = diskUseOf(diskCacheFolder());
    // A file whose last read is still out goes to the network at once: a read of it would wait.
    if (std::string name = sha256Hex(url); use->mayHold(name) && !cachedReads_.heldUnwanted(use->folder + "/" + name)) {
      readFromDisk(url, pending, std::move(use), std::move(name));
      return;
    }
  }
  download(url, pending.work.token());
}

ImageLoader::Pending* ImageLoader::pendingOf(const std::string& url, std::uint64_t id) {
  auto found = pending_.find(url);
  return found != pending_.end() && found->second->id == id ? found->second.get() : nullptr;
}

// A cached file is read on a thread made for waiting (joining a read of it under way or held)
// and decoded on a worker: only what is kept in memory is touched on the loop. A read stopped
// midway (nobody wanted it for a while) begins anew at its next turn.
void ImageLoader::readFromDisk(const std::string& url, Pending& pending, std::shared_ptr<DiskUse> use, std::string name) {
  const auto turns = [use, name] {
    return JoinedCalls<Bytes>::Turn([use, name](DriveCalls::Call& call) -> std::optional<Bytes> {
      const int folder = use->descriptor();
      if (folder < 0) return Bytes();
      folders::BoundedRead read(folder, name, kMostCachedFileBytes);
      std::optional<std::string> bytes = read.readWhole(call);
      if (read.outcome() == folders::FileRead::Stopped) return std::nullopt;
      return bytes ? bytesHeldBy(std::move(*bytes)) : Bytes();
    });
  };
  const std::uint64_t id = pending.id;
  const std::size_t begunBefore = cachedReads_.begunCount();
  pending.readWant = cachedReads_.want(
      use->folder + "/" + name, DriveCalls::Urgency::Shown, 0,
      [this, url, id](const Bytes& bytes) { readAnswered(url, id, bytes); }, {Drive::appData(), turns, true});
  // A read this want began may have brought bytes already; one it joined counts from here.
  const bool joined = cachedReads_.begunCount() == begunBefore;
  const auto progress = cachedReads_.progress(pending.readWant);
  pending.readBytesBefore = joined && progress ? progress->bytes.load() : 0;
  // Cancelled when the exchange goes, with the loader at the latest.
  pending.moment = RunLoop::main().schedule(kCachedReadMoment, [this, url, id] { lookAtRead(url, id); });
}

// The file's bytes, or nothing (not there, no picture, a folder that cannot be used, a read too
// slow): then the picture is downloaded.
void ImageLoader::readAnswered(const std::string& url, std::uint64_t pendingId, const Bytes& bytes) {
  Pending* pending = pendingOf(url, pendingId);
  if (pending == nullptr) return;
  pending->readWant = 0;
  RunLoop::main().cancel(pending->moment);
  if (bytes) {
    decode(url, bytes, From::Disk);
  } else {
    download(url, pending->work.token());
  }
}

// At the moment, a read that has begun and brought bytes since it was wanted goes on; any other
// (waiting for a thread of its lane, held in the kernel) is let go and the picture fetched.
void ImageLoader::lookAtRead(const std::string& url, std::uint64_t pendingId) {
  Pending* pending = pendingOf(url, pendingId);
  if (pending == nullptr || pending->readWant == 0) return;
  const auto progress = cachedReads_.progress(pending->readWant);
  if (!progress || (progress->begun && progress->bytes > pending->readBytesBefore)) return;
  cachedReads_.letGo(std::exchange(pending->readWant, 0));
  pending->fetchedInstead = true;
  download(url, pending->work.token());
}

void ImageLoader::download(const std::string& url, std::stop_token work) {
  auto request = std::make_shared<HttpRequest>(url);
  request->setLane(HttpLane::Pictures);
  request->setOwner(work);
  std::weak_ptr<bool> alive = alive_;
  request->start(
      client_,
      [this, alive, url](HttpRequest& done) {
        if (!alive.expired()) decode(url, bytesHeldBy(done.takeResponseData()), From::Network);
      },
      [this, alive, url](HttpRequest&) {
        if (!alive.expired()) finish(url, {}, nullptr);
      });
}

// The bytes go to a worker as they came (taken from the exchange, never copied on the loop),
// decoded for the largest need of those that wait now.
void ImageLoader::decode(const std::string& url, Bytes bytes, From from) {
  auto found = pending_.find(url);
  if (found == pending_.end()) return;
  Pending& pending = *found->second;
  PictureNeed need = fitsTheScreen();
  bool anyone = false;
  for (const Waiter& waiter : pending.waiters) {
    if (!waiter.waiting) continue;
    need = anyone ? need.joined(needOf(waiter)) : needOf(waiter);
    anyone = true;
  }
  std::weak_ptr<bool> alive = alive_;
  BackgroundQueue::shared().run(
      [this, alive, url, need, from, bytes = std::move(bytes)](const std::stop_token& stop) -> RunLoop::Task {
        const ImageCodec::Kept kept = ImageCodec::decodeFor(*bytes, need, stop);
        return [this, alive, url, from, bytes, copy = Copy{kept.image, kept.whole}] {
          if (!alive.expired()) decoded(url, bytes, copy, from);
        };
      },
      pending.work.token());
}

void ImageLoader::decoded(const std::string& url, const Bytes& bytes, const Copy& copy, From from) {
  auto found = pending_.find(url);
  if (!copy.image && from == From::Disk) {
    if (found != pending_.end()) download(url, found->second->work.token());
    return;
  }
  const bool fileIsThere = found != pending_.end() && found->second->fetchedInstead;
  if (copy.image) remember(url, copy);
  finish(url, copy, bytes);
  if (copy.image && from == From::Network && !fileIsThere) writeToDisk(url, bytes);
}

// Each asker gets the copy when it serves it. One that needs more (a view laid out larger
// while the picture was decoded) waits on for a copy made again from the same bytes.
void ImageLoader::finish(const std::string& url, const Copy& copy, const Bytes& bytes) {
  auto it = pending_.find(url);
  if (it == pending_.end()) return;
  std::unique_ptr<Pending> done = std::move(it->second);
  pending_.erase(it);
  std::vector<Waiter> larger;
  for (auto& waiter : done->waiters) {
    if (!waiter.waiting) continue;
    if (copy.image && !serves(copy, needOf(waiter))) {
      larger.push_back(std::move(waiter));
    } else if (waiter.completion) {
      waiter.completion(copy.image);
    }
  }
  bool first = false;
  for (auto& waiter : larger) first = addWaiter(url, std::move(waiter)) || first;
  if (first) decode(url, bytes, From::Again);
}

// --- The disk cache --------------------------------------------------------------------

bool ImageLoader::isOnDisk(const std::string& url) const {
  std::error_code error;
  return std::filesystem::is_regular_file(diskPath(url), error);
}

std::uint64_t ImageLoader::sweepDisk() const {
  const folders::Descriptor folder = openCacheFolder(diskCacheFolder());
  return folder.valid() ? sweepFolder(folder.get(), diskBytes_, {}).held : 0;
}

// A sweep with no room removes every picture: the folder is used afresh, that sweep's listing
// its first.
void ImageLoader::clearDisk() {
  sweptFolder_ = diskCacheFolder();
  diskUse_ = std::make_shared<DiskUse>(sweptFolder_);
  sweepLater(diskUse_, 0, diskWork_.token());
}

std::shared_ptr<ImageLoader::DiskUse> ImageLoader::diskUseOf(const std::string& folder) {
  if (folder != sweptFolder_ || !diskUse_) {
    sweptFolder_ = folder;
    diskUse_ = std::make_shared<DiskUse>(folder);
    sweepLater(diskUse_, diskBytes_, diskWork_.token());
  }
  return diskUse_;
}

void ImageLoader::sweepLater(const std::shared_ptr<DiskUse>& use, std::uint64_t bound, std::stop_token wanted) {
  if (use->sweeping.exchange(true)) return;
  const DriveCalls::Options options{Drive::appData()};
  DriveCalls::shared().run(
      [use, bound](DriveCalls::Call& call) -> RunLoop::Task {
        // Bytes written while it lists may be counted twice, never left out; so may names.
        const std::uint64_t before = use->bytes.exchange(0);
        use->listingBegins();
        const int folder = use->descriptor();
        Swept swept = folder < 0 ? Swept{} : sweepFolder(folder, bound, call.stop());
        const bool cut = call.stop().stop_requested();
        use->bytes += cut ? before : swept.held;
        use->listingEnded(cut ? std::nullopt : std::optional(std::move(swept.pictures)));
        use->sweeping = false;
        return nullptr;
      },
      std::move(wanted), options);
}

// The picture went to its views; its file is written on a thread made for waiting, whole even
// when the program ends meanwhile (a durable call). Should the end not wait for it, its
// temporary is left to the next sweep.
void ImageLoader::writeToDisk(const std::string& url, Bytes bytes) {
  if (carriesToken(url)) return;
  std::shared_ptr<DiskUse> use = diskUseOf(diskCacheFolder());
  const DriveCalls::Options options{Drive::appData(), DriveCalls::Urgency::Later, 0, false, true};
  DriveCalls::shared().run(
      [use, name = sha256Hex(url), bound = diskBytes_, sweepWanted = diskWork_.token(),
       bytes = std::move(bytes)](DriveCalls::Call&) -> RunLoop::Task {
        const int folder = use->descriptor();
        if (folder < 0 || !PrivateFile::replace(folder, name, *bytes)) return nullptr;
        use->wrote(name);
        if (use->bytes.fetch_add(bytes->size()) + bytes->size() > bound) {
          return [use, bound, sweepWanted] { sweepLater(use, bound, sweepWanted); };
        }
        return nullptr;
      },
      {}, options);
}

// --- Bytes without the caches ----------------------------------------------------------

void ImageLoader::fetchData(HttpClient& client, const std::string& url, DataCompletion completion,
                            std::stop_token owner) {
  auto request = std::make_shared<HttpRequest>(url);
  request->setLane(HttpLane::Pictures);
  request->setOwner(std::move(owner));
  auto shared = std::make_shared<DataCompletion>(std::move(completion));
  request->start(
      client,
      [shared](HttpRequest& done) {
        if (*shared) (*shared)(done.takeResponseData());
      },
      [shared](HttpRequest&) {
        if (*shared) (*shared)(std::nullopt);
      });
}

void ImageLoader::fetchData(const std::string& url, DataCompletion completion, std::stop_token owner) {
  fetchData(HttpClient::shared(), url, std::move(completion), std::move(owner));
}

}  // namespace kit
