#include "kit/net/ImageLoader.h"

#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/ImageCodec.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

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

// Keeps a download's bytes at `path` in the cache's `folder` (made private first), whole or not
// at all: written to a temporary file of its own, flushed, then renamed over the name. Called
// on the worker that decoded them.
void writeToDisk(const std::string& folder, const std::string& path, const std::string& bytes) {
  static std::atomic<unsigned long> written{0};
  if (!folders::makePrivate(folder)) return;
  std::error_code error;
  const std::string temporary = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++written);
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.flush();
    if (!file) {
      std::filesystem::remove(temporary, error);
      return;
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error) std::filesystem::remove(temporary, error);
}

}  // namespace

ImageLoader& ImageLoader::shared() {
  static ImageLoader loader(HttpClient::shared());
  return loader;
}

ImageLoader::ImageLoader(HttpClient& client, std::string diskCacheFolder)
    : client_(client), diskFolder_(std::move(diskCacheFolder)) {}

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

// A picture can take up to a second to decode: a cached file is read off the main loop, and
// only what is kept in memory is touched on it. A file that has gone meanwhile is downloaded.
void ImageLoader::readFromDiskOrDownload(const std::string& url, std::stop_token work) {
  if (carriesToken(url) || !isOnDisk(url)) {
    download(url, std::move(work));
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  BackgroundQueue::shared().run(
      [this, alive, url, work, path = diskPath(url)](const std::stop_token& stop) -> RunLoop::Task {
    ImagePtr image = ImageCodec::decodeFile(path, 1.0, stop);
    return [this, alive, url, work, image] {
      if (alive.expired()) return;
      if (!image) {
        download(url, work);
        return;
      }
      remember(url, image);
      finish(url, image);
    };
  }, work);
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
  const std::string path = folder.empty() ? std::string() : diskPath(url);
  BackgroundQueue::shared().run(
      [this, alive, url, folder, path, work, bytes = std::move(bytes)](const std::stop_token& stop) mutable -> RunLoop::Task {
    ImagePtr image = ImageCodec::decode(bytes, 1.0, stop);
    RunLoop::Task answer = [this, alive, url, image] {
      if (alive.expired()) return;
      if (image) remember(url, image);
      finish(url, image);
    };
    if (!image || path.empty() || stop.stop_requested()) return answer;
    // The file is written before the answer, by the next free worker, and whole even when the
    // program ends meanwhile (the decode before it is not waited for).
    BackgroundQueue::shared().run(
        [folder, path, bytes = std::move(bytes), answer = std::move(answer)](const std::stop_token&) -> RunLoop::Task {
          writeToDisk(folder, path, bytes);
          return answer;
        },
        work, BackgroundQueue::AtStop::Block);
    return nullptr;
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
