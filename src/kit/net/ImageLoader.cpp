#include "kit/net/ImageLoader.h"

#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/PrivateFile.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/ImageCodec.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>
#include <tuple>

namespace kit {

namespace {

std::string sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 0x0F];
  }
  return out;
}

std::size_t costOf(const ImagePtr& image) { return image ? image->rgba().size() : 0; }

void post(std::function<void()> task) { RunLoop::main().post(std::move(task)); }

// Keeps a download's bytes under `name` in the cache's `folder` (made private first), whole or
// not at all (PrivateFile::replace). Called on the worker that decoded them.
bool writeToDisk(const std::string& folder, const std::string& name, const std::string& bytes) {
  if (!folders::makePrivate(folder)) return false;
  const folders::Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return opened.valid() && PrivateFile::replace(opened.get(), name, bytes);
}

// A picture's file: the 64 hexadecimal digits of its address's digest.
bool isPictureName(std::string_view name) {
  return name.size() == 64 && std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// See ImageLoader::sweepDisk. Stopped, it removes no picture and answers what it counted.
std::uint64_t sweepFolder(const std::string& folder, std::uint64_t bound, const std::stop_token& stop) {
  DIR* entries = ::opendir(folder.c_str());
  if (entries == nullptr) return 0;
  const int fd = ::dirfd(entries);
  struct Picture {
    std::string name;
    std::uint64_t bytes = 0;
    timespec modified{};
  };
  std::vector<Picture> pictures;
  std::uint64_t held = 0;
  while (const dirent* entry = stop.stop_requested() ? nullptr : ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Whatever else lies in the cache's folder is a temporary; the writers that live keep theirs.
    const bool picture = isPictureName(name);
    if (!picture && PrivateFile::removeUnlessWritten(fd, entry->d_name)) continue;
    struct stat info {};
    if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    held += static_cast<std::uint64_t>(info.st_size);
    if (picture) pictures.push_back({std::string(name), static_cast<std::uint64_t>(info.st_size), info.st_mtim});
  }
  if (held > bound && !stop.stop_requested()) {
    std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
      return std::tie(a.modified.tv_sec, a.modified.tv_nsec) < std::tie(b.modified.tv_sec, b.modified.tv_nsec);
    });
    const std::uint64_t left = bound / 4 * 3;
    for (const Picture& oldest : pictures) {
      if (held <= left) break;
      if (::unlinkat(fd, oldest.name.c_str(), 0) == 0) held -= oldest.bytes;
    }
  }
  ::closedir(entries);
  return held;
}

}  // namespace

ImageLoader& ImageLoader::shared() {
  static ImageLoader loader(HttpClient::shared());
  return loader;
}

// What the cache's folder holds as its last sweep counted it, with what was written since (or
// more); a sweep is under way while `sweeping` is set.
struct ImageLoader::DiskUse {
  std::atomic<std::uint64_t> bytes{0};
  std::atomic<bool> sweeping{false};
};

ImageLoader::ImageLoader(HttpClient& client, std::string diskCacheFolder, std::uint64_t diskCacheBytes)
    : client_(client), diskFolder_(std::move(diskCacheFolder)), diskBytes_(diskCacheBytes) {}

std::string ImageLoader::diskCacheFolder() const {
  return diskFolder_.empty() ? UserDefaults::dataDirectory() + "/ImageCache" : diskFolder_;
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

ImagePtr ImageLoader::cachedImage(const std::string& url) const {
  auto it = memory_.find(url);
  return it == memory_.end() ? nullptr : it->second.first;
}

bool ImageLoader::isOnDisk(const std::string& url) const {
  std::error_code error;
  return std::filesystem::is_regular_file(diskPath(url), error);
}

void ImageLoader::clearMemory() {
  memory_.clear();
  order_.clear();
  memoryBytes_ = 0;
}

void ImageLoader::clearDisk() {
  std::error_code error;
  std::filesystem::remove_all(diskCacheFolder(), error);
  sweptFolder_.clear();
}

std::uint64_t ImageLoader::sweepDisk() const { return sweepFolder(diskCacheFolder(), diskBytes_, {}); }

std::shared_ptr<ImageLoader::DiskUse> ImageLoader::diskUseOf(const std::string& folder) {
  if (folder != sweptFolder_ || !diskUse_) {
    sweptFolder_ = folder;
    diskUse_ = std::make_shared<DiskUse>();
    sweepLater(diskUse_, folder, diskBytes_, diskWork_.token());
  }
  return diskUse_;
}

void ImageLoader::sweepLater(const std::shared_ptr<DiskUse>& use, const std::string& folder, std::uint64_t bound,
                             std::stop_token wanted) {
  if (use->sweeping.exchange(true)) return;
  DriveCalls::Options options;
  options.drive = folder;
  DriveCalls::shared().run(
      [use, folder, bound](DriveCalls::Call& call) -> RunLoop::Task {
        // Bytes written while it lists may be counted twice, never left out.
        const std::uint64_t before = use->bytes.exchange(0);
        const std::uint64_t held = sweepFolder(folder, bound, call.stop());
        use->bytes += call.stop().stop_requested() ? before : held;
        use->sweeping = false;
        return nullptr;
      },
      std::move(wanted), options);
}

void ImageLoader::remember(const std::string& url, const ImagePtr& image) {
  if (auto it = memory_.find(url); it != memory_.end()) {
    memoryBytes_ -= costOf(it->second.first);
    order_.erase(it->second.second);
    memory_.erase(it);
  }
  order_.push_back(url);
  memory_[url] = {image, std::prev(order_.end())};
  memoryBytes_ += costOf(image);
  while (memoryBytes_ > kMemoryCacheBytes && order_.size() > 1) {
    auto oldest = memory_.find(order_.front());
    memoryBytes_ -= costOf(oldest->second.first);
    memory_.erase(oldest);
    order_.pop_front();
  }
}

// A cached file is read on a thread made for waiting and decoded on a worker: only what is
// kept in memory is touched on the loop. A file that is not there (or gone, or no picture) is
// downloaded.
void ImageLoader::readFromDiskOrDownload(const std::string& url, std::stop_token work) {
  if (carriesToken(url)) {
    download(url, std::move(work));
    return;
  }
  const std::string folder = diskCacheFolder();
  diskUseOf(folder);
  std::weak_ptr<bool> alive = alive_;
  DriveCalls::Options options;
  options.urgency = DriveCalls::Urgency::Shown;
  options.drive = folder;
  options.judgeRate = true;
  const auto downloadInstead = [this, alive, url, work] {
    if (!alive.expired()) download(url, work);
  };
  DriveCalls::shared().run(
      [this, alive, url, work, downloadInstead, path = diskPath(url)](DriveCalls::Call& call) -> RunLoop::Task {
        folders::FileRead outcome = folders::FileRead::Done;
        auto bytes = folders::readBoundedFile(path, kMostCachedFileBytes, outcome, call);
        if (!bytes) return downloadInstead;
        return [this, alive, url, work, downloadInstead, bytes = std::make_shared<const std::string>(std::move(*bytes))] {
          if (alive.expired()) return;
          BackgroundQueue::shared().run(
              [this, alive, url, downloadInstead, bytes](const std::stop_token& stop) -> RunLoop::Task {
                ImagePtr image = ImageCodec::decode(*bytes, 1.0, stop);
                return [this, alive, url, downloadInstead, image] {
                  if (alive.expired()) return;
                  if (!image) {
                    downloadInstead();
                    return;
                  }
                  remember(url, image);
                  finish(url, image);
                };
              },
              work);
        };
      },
      work, options, downloadInstead);
}

void ImageLoader::loadImage(const std::string& url, ImageCompletion completion, std::stop_token wanted) {
  if (wanted.stop_requested()) return;
  if (ImagePtr image = cachedImage(url)) {
    remember(url, image);  // most recently used
    post([completion = std::move(completion), image, wanted] {
      if (completion && !wanted.stop_requested()) completion(image);
    });
    return;
  }
  auto& pending = pending_[url];
  const bool first = !pending;
  if (first) {
    pending = std::make_unique<Pending>();
    pending->id = nextPendingId_++;
  }
  Waiter waiter{std::move(completion), true, nullptr};
  if (wanted.stop_possible()) {
    std::weak_ptr<bool> alive = alive_;
    waiter.watch = std::make_shared<LetGoWatch>(
        wanted, [this, alive, url, id = pending->id, index = pending->waiters.size()] {
          if (!alive.expired()) waiterLetGo(url, id, index);
        });
  }
  pending->waiters.push_back(std::move(waiter));
  if (first) readFromDiskOrDownload(url, pending->work.token());
}

// Runs inside the asker's stop callback: the waiter is only marked (its registration is the
// callback running), and whether anyone still waits is looked at on the next turn, so a view
// that asks for the same picture again meanwhile keeps the exchange.
void ImageLoader::waiterLetGo(const std::string& url, std::uint64_t pendingId, std::size_t index) {
  auto found = pending_.find(url);
  if (found == pending_.end() || found->second->id != pendingId || index >= found->second->waiters.size()) return;
  Pending& pending = *found->second;
  pending.waiters[index].waiting = false;
  if (pending.checkPosted) return;
  pending.checkPosted = true;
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
  // `dropped` goes here: its owner cancels the exchange, or stops its decode.
}

void ImageLoader::setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url, ImagePtr placeholder,
                                  ImageCompletion completion) {
  if (!view) return;
  view->setImageLoadKey(url);
  if (ImagePtr cached = url.empty() ? nullptr : cachedImage(url)) {
    view->setImage(cached);
    remember(url, cached);
    if (completion) post([completion = std::move(completion), cached] { completion(cached); });
    return;
  }
  view->setImage(std::move(placeholder));
  if (url.empty()) {
    if (completion) post([completion = std::move(completion)] { completion(nullptr); });
    return;
  }
  std::weak_ptr<ImageView> weakView = view;
  // Whoever gave a completion waits for it; otherwise only the view does, until it asks for
  // another URL or goes.
  std::stop_token wanted = completion ? std::stop_token() : view->imageLoadToken();
  loadImage(
      url,
      [weakView, url, completion = std::move(completion)](ImagePtr image) {
        auto target = weakView.lock();
        if (image && target && target->imageLoadKey() == url) target->setImage(image);
        if (completion) completion(image);
      },
      std::move(wanted));
}

void ImageLoader::download(const std::string& url, std::stop_token work) {
  auto request = std::make_shared<HttpRequest>(url);
  request->setLane(HttpLane::Pictures);
  request->setOwner(work);
  std::weak_ptr<bool> alive = alive_;
  request->start(
      client_,
      [this, alive, url, work](HttpRequest& done) {
        if (!alive.expired()) decodeDownload(url, done.takeResponseData(), work);
      },
      [this, alive, url](HttpRequest&) {
        if (!alive.expired()) finish(url, nullptr);
      });
}

// The bytes go to a worker as they came (taken from the exchange, never copied on the loop),
// which decodes them and, when they decode and are still wanted, keeps them on disk, unless the
// address carries the token: the loop only takes the picture.
void ImageLoader::decodeDownload(const std::string& url, std::string bytes, std::stop_token work) {
  std::weak_ptr<bool> alive = alive_;
  const std::string folder = carriesToken(url) ? std::string() : diskCacheFolder();
  std::shared_ptr<DiskUse> use = folder.empty() ? nullptr : diskUseOf(folder);
  BackgroundQueue::shared().run(
      [this, alive, url, folder, use, bound = diskBytes_, sweepWanted = diskWork_.token(), work,
       bytes = std::move(bytes)](const std::stop_token& stop) mutable -> RunLoop::Task {
    ImagePtr image = ImageCodec::decode(bytes, 1.0, stop);
    RunLoop::Task answer = [this, alive, url, image] {
      if (alive.expired()) return;
      if (image) remember(url, image);
      finish(url, image);
    };
    if (!image || !use || stop.stop_requested()) return answer;
    // The picture goes to its views at once; its file is written on a thread made for
    // waiting, whole even when the program ends meanwhile (a durable call). Should the end not
    // wait for it, its temporary is left to the next sweep.
    DriveCalls::Options options;
    options.drive = folder;
    options.durable = true;
    DriveCalls::shared().run(
        [folder, name = sha256Hex(url), use, bound, sweepWanted, bytes = std::move(bytes)](DriveCalls::Call&) -> RunLoop::Task {
          if (writeToDisk(folder, name, bytes) && use->bytes.fetch_add(bytes.size()) + bytes.size() > bound) {
            return [use, folder, bound, sweepWanted] { sweepLater(use, folder, bound, sweepWanted); };
          }
          return nullptr;
        },
        {}, options);
    return answer;
  }, work);
}

void ImageLoader::finish(const std::string& url, const ImagePtr& image) {
  auto it = pending_.find(url);
  if (it == pending_.end()) return;
  std::unique_ptr<Pending> done = std::move(it->second);
  pending_.erase(it);
  for (auto& waiter : done->waiters) {
    if (waiter.waiting && waiter.completion) waiter.completion(image);
  }
}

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
