#include "kit/foundation/UserDefaults.h"

#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/PrivateFile.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

namespace kit {

// How the file is kept:
// - Every write goes to a temporary file in the same folder (mode 0600), is flushed to the
//   disk, renamed over the file, and the folder is flushed: the file always holds either
//   the previous or the new state in full, whatever moment the process or the machine dies.
// - The same is then done for a second copy, "<file>.bak". A file that is still damaged
//   can only have been damaged from outside (a bad disk, another program); the store then
//   reads the copy, which holds the same last good state, and only if both are unusable
//   starts empty. A file that is gone was removed on purpose: the store starts empty.
// - A damaged file is left as it is (nothing is repaired on reading); the next write
//   replaces it with the current state.

namespace {

std::optional<std::string> readFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[16384];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

// The stored object, or nothing when the file is missing, unreadable or not a JSON object.
std::optional<Json> readStore(const std::string& path) {
  auto bytes = readFile(path);
  if (!bytes) return std::nullopt;
  Json stored = parseJson(*bytes);
  if (!stored.is_object()) return std::nullopt;
  return stored;
}

// Whether `name` is one of the temporary names writeAtomically gives `base` or its copy
// ("<base>.XXXXXX", "<base>.bak.XXXXXX", with mkostemp's six letters and digits).
bool isTemporaryNameOf(std::string_view name, std::string_view base) {
  constexpr std::size_t kRandomLength = 6;
  if (name.substr(0, base.size()) != base) return false;
  std::string_view rest = name.substr(base.size());
  if (rest.substr(0, 5) == ".bak.") {
    rest.remove_prefix(5);
  } else if (rest.substr(0, 1) == ".") {
    rest.remove_prefix(1);
  } else {
    return false;
  }
  if (rest.size() != kRandomLength) return false;
  for (char c : rest) {
    const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alphanumeric) return false;
  }
  return true;
}

// A write cut short by a kill leaves its temporary file, a full copy of the store. Only one
// process keeps a store, so on opening every such file is stale.
void removeStaleTemporaryFiles(const std::string& path) {
  const std::string folder = folders::folderOf(path);
  const std::string base = path.substr(path.find_last_of('/') + 1);
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(listing)) {
    if (isTemporaryNameOf(entry->d_name, base)) stale.push_back(folder + "/" + entry->d_name);
  }
  ::closedir(listing);
  for (const auto& file : stale) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(file.c_str());
  }
}

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return ".";
}

}  // namespace

std::string UserDefaults::dataDirectory() {
  if (const char* dir = std::getenv("LANZHI_DATA_DIR"); dir && *dir) return dir;
  return homeFolder() + "/.local/share/lanzhi";
}

UserDefaults& UserDefaults::standard() {
  static UserDefaults defaults(dataDirectory() + "/defaults.json");
  return defaults;
}

void UserDefaults::useFile(const std::string& path) {
  UserDefaults& defaults = standard();
  defaults.synchronize();
  // A write still under way keeps the former file's state to itself.
  defaults.writes_ = std::make_shared<Writes>();
  defaults.path_ = path;
  removeStaleTemporaryFiles(defaults.path_);
  defaults.reload();
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)), writes_(std::make_shared<Writes>()) {
  removeStaleTemporaryFiles(path_);
  reload();
}

UserDefaults::~UserDefaults() {
  synchronize();
  *self_ = nullptr;
}

void UserDefaults::reload() {
  synchronize();
  values_ = Json::object();
  if (::access(path_.c_str(), F_OK) != 0) return;  // never written, or removed on purpose
  if (auto stored = readStore(path_)) {
    values_ = std::move(*stored);
  } else if (auto copy = readStore(backupPath())) {
    values_ = std::move(*copy);
  }
}

std::optional<Json> UserDefaults::objectForKey(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return *it;
}

void UserDefaults::setObject(const std::string& key, const std::optional<Json>& value) {
  if (!value || value->is_null() || value->is_discarded()) {
    removeObjectForKey(key);
    return;
  }
  if (valueNestsDeeperThan(*value, kMaxValueDepth)) return;
  auto it = values_.find(key);
  if (it != values_.end() && *it == *value && lastSaveSucceeded_) return;  // nothing changes
  values_[key] = *value;
  changed();
}

void UserDefaults::removeObjectForKey(const std::string& key) {
  if (values_.erase(key) == 0 && lastSaveSucceeded_) return;
  changed();
}

// What the writes of one store share with the thread that writes its file off the loop. The
// newest state handed over waits in `latest`; whoever writes takes the newest there is and
// writes it only when it is newer than what is on the disk, one writer at a time, so an older
// state never replaces a newer one, whichever thread writes first.
struct UserDefaults::Writes {
  std::mutex mutex;           // guards latest, generation, given
  std::optional<std::string> latest;
  std::uint64_t generation = 0;  // of `latest`
  bool given = false;            // a write off the loop is given and has not ended
  std::mutex file;               // held while the file is written
  std::uint64_t written = 0;     // the newest generation on the disk; guarded by `file`

  // Writes `bytes` of `generation` unless a newer state is on the disk already.
  bool write(std::uint64_t at, const std::string& bytes, const std::string& path, const std::string& backup) {
    const std::lock_guard lock(file);
    if (at <= written) return true;
    const bool ok = PrivateFile::writeAtomically(path, bytes) && PrivateFile::writeAtomically(backup, bytes);
    if (ok) written = at;
    return ok;
  }
};

// The write of a turn's changes: posted once for all of them, and handed off when the posted
// task runs, or written here when it is dropped without running (a loop reset), so no change
// waits for the next.
struct UserDefaults::PendingWrite {
  explicit PendingWrite(std::shared_ptr<UserDefaults*> store) : store(std::move(store)) {}
  PendingWrite(const PendingWrite&) = delete;
  PendingWrite& operator=(const PendingWrite&) = delete;
  std::shared_ptr<UserDefaults*> store;
  bool handedOff = false;
  ~PendingWrite() {
    if (*store && !handedOff) (*store)->synchronize();
  }
};

void UserDefaults::changed() {
  dirty_ = true;
  if (!pendingWrite_.expired()) return;
  auto write = std::make_shared<PendingWrite>(self_);
  pendingWrite_ = write;
  RunLoop::main().post([write] {
    write->handedOff = true;
    if (*write->store) (*write->store)->writeOffTheLoop();
  });
}

void UserDefaults::writeBeforeTheEnd() { writeOffTheLoop(); }

// Hands the state over; a write already given takes it when it is done with what it writes now.
void UserDefaults::writeOffTheLoop() {
  if (!dirty_) return;
  dirty_ = false;
  const std::shared_ptr<Writes> writes = writes_;
  {
    const std::lock_guard lock(writes->mutex);
    writes->latest = bytes();
    ++writes->generation;
    if (writes->given) return;
    writes->given = true;
  }
  // The app's data folder is a lane of its own, and a person's change goes first on it.
  const DriveCalls::Options options{Drive::appData(), DriveCalls::Urgency::Asked, 0, false, true};
  DriveCalls::shared().run(
      [writes, path = path_, backup = backupPath(), store = self_](DriveCalls::Call&) -> RunLoop::Task {
        bool ok = true;
        std::size_t count = 0;
        for (;;) {
          std::optional<std::string> bytes;
          std::uint64_t generation = 0;
          {
            const std::lock_guard lock(writes->mutex);
            if (!writes->latest) {
              writes->given = false;
              break;
            }
            bytes = std::move(writes->latest);
            writes->latest.reset();
            generation = writes->generation;
          }
          ok = writes->write(generation, *bytes, path, backup);
          ++count;
        }
        return [store, ok, count] {
          if (!*store) return;
          UserDefaults& defaults = **store;
          defaults.lastSaveSucceeded_ = ok;
          defaults.writeCount_ += count;
          // The values stay in memory; the next change writes them again.
          if (!ok) defaults.dirty_ = true;
        };
      },
      {}, options);
}

bool UserDefaults::synchronize() {
  if (!dirty_) return lastSaveSucceeded_;
  save();
  dirty_ = !lastSaveSucceeded_;
  return lastSaveSucceeded_;
}

std::string UserDefaults::stringForKey(const std::string& key) const {
  return value::description(field(values_, key));
}

long long UserDefaults::integerForKey(const std::string& key) const {
  return value::integerValue(field(values_, key));
}

bool UserDefaults::boolForKey(const std::string& key) const { return value::boolValue(field(values_, key)); }

std::string UserDefaults::bytes() const {
  // Text that is not UTF-8 is stored with replacement characters rather than failing.
  return values_.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

void UserDefaults::save() const {
  std::uint64_t generation = 0;
  {
    const std::lock_guard lock(writes_->mutex);
    generation = ++writes_->generation;
    writes_->latest.reset();  // this state is newer than any handed over
  }
  lastSaveSucceeded_ = writes_->write(generation, bytes(), path_, backupPath());
  ++writeCount_;
}

}  // namespace kit
