#include "kit/foundation/UserDefaults.h"

#include "kit/foundation/DataFolder.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/Folders.h"
#include "kit/foundation/PrivateFile.h"
#include "kit/foundation/Value.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <utility>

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

// The stored object in one copy, or nothing when it is unreadable or not a JSON object.
std::optional<Json> readCopy(const std::string& path, DriveCalls::Call& call) {
  auto bytes = folders::BoundedRead(path, UserDefaults::kMaxFileBytes).readWhole(call);
  if (!bytes) return std::nullopt;
  Json stored = parseJson(*bytes);
  if (!stored.is_object()) return std::nullopt;
  return stored;
}

// What the store holds on the disk (empty when neither copy is usable), or nothing when the
// call ended before that was known.
std::optional<Json> readStored(const std::string& path, DriveCalls::Call& call) {
  const bool exists = ::access(path.c_str(), F_OK) == 0;
  call.progressed();
  if (!exists) return Json::object();  // never written, or removed on purpose
  for (const std::string& copy : {path, path + ".bak"}) {
    if (auto stored = readCopy(copy, call)) return stored;
    if (call.ended()) return std::nullopt;
  }
  return Json::object();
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
// process keeps a store, and no write of it is under way before it is read, so on opening every
// such file is stale.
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

}  // namespace

UserDefaults& UserDefaults::standard() {
  static UserDefaults defaults(DataFolder::path() + "/defaults.json", Read::OffTheLoop);
  return defaults;
}

void UserDefaults::useFile(const std::string& path, Read read) {
  UserDefaults& defaults = standard();
  defaults.synchronize();
  defaults.path_ = path;
  // A write still under way keeps the former file's state to itself.
  defaults.writes_ = defaults.writesOfFile();
  defaults.read_ = false;
  defaults.values_ = Json::object();
  defaults.changesBeforeRead_ = Json::object();
  defaults.open(read);
}

UserDefaults::UserDefaults(std::string path, Read read) : path_(std::move(path)) { open(read); }

UserDefaults::~UserDefaults() {
  synchronize();
  *self_ = nullptr;
}

WriteBehind UserDefaults::writesOfFile() {
  return WriteBehind(
      [path = path_, backup = backupPath()](std::string_view bytes) {
        return PrivateFile::writeAtomically(path, bytes) && PrivateFile::writeAtomically(backup, bytes);
      },
      [store = self_](bool landed, std::size_t writes) {
        if (!*store) return;
        UserDefaults& defaults = **store;
        defaults.lastSaveSucceeded_ = landed;
        defaults.writeCount_ += writes;
        // The values stay in memory; the next change writes them again.
        if (!landed) defaults.dirty_ = true;
      });
}

void UserDefaults::open(Read read) {
  if (read == Read::OffTheLoop) {
    readOffTheLoop();
    return;
  }
  removeStaleTemporaryFiles(path_);
  reload();
}

// An Asked call of the data folder's lane: a person waits for the app's first screen. It is not
// judged: however late the stored state comes, it is taken.
void UserDefaults::readOffTheLoop() {
  const DriveCalls::Options options{Drive::appData(), DriveCalls::Urgency::Asked};
  DriveCalls::shared().run(
      [path = path_, store = self_, read = ++reads_](DriveCalls::Call& call) -> RunLoop::Task {
        removeStaleTemporaryFiles(path);
        std::optional<Json> stored = readStored(path, call);
        if (!stored) return nullptr;
        return [store, read, stored = std::move(*stored)] {
          if (*store) (*store)->take(read, stored);
        };
      },
      {}, options);
}

void UserDefaults::reload() {
  synchronize();
  DriveCalls::Call here;
  take(++reads_, readStored(path_, here).value_or(Json::object()));
}

void UserDefaults::take(std::uint64_t read, Json stored) {
  if (read != reads_) return;  // a later read is given
  values_ = std::move(stored);
  const Json changes = std::exchange(changesBeforeRead_, Json::object());
  read_ = true;
  for (const auto& [key, value] : changes.items()) {
    if (value.is_null()) {
      removeObjectForKey(key);
    } else {
      setObject(key, value);
    }
  }
  for (auto& task : std::exchange(whenRead_, {})) task();
}

void UserDefaults::whenRead(RunLoop::Task task) {
  if (read_) {
    task();
  } else {
    whenRead_.push_back(std::move(task));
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
  changed(key, *value);
}

void UserDefaults::removeObjectForKey(const std::string& key) {
  // Before the stored state is in, a key not set here may still be stored.
  if (values_.erase(key) == 0 && lastSaveSucceeded_ && read_) return;
  changed(key, nullptr);
}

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

void UserDefaults::changed(const std::string& key, const Json& value) {
  if (!read_) {
    changesBeforeRead_[key] = value;
    return;
  }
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
  writes_.later(bytes());
}

bool UserDefaults::synchronize() {
  if (!read_) return changesBeforeRead_.empty();
  if (!dirty_) return lastSaveSucceeded_;
  lastSaveSucceeded_ = writes_.now(bytes());
  ++writeCount_;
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

}  // namespace kit
