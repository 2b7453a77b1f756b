#pragma once
// The user-defaults store: key to JSON value, persisted as one JSON file written atomically
// (temporary file, flush, rename) with mode 0600. A damaged file never crashes the app and
// never loses the last good state: every write also refreshes a second copy beside the file
// ("<file>.bak"), which is read when the file itself is damaged. Opening the store removes
// the temporary files that writes cut short (a killed process) left beside it.
//
// The app's store is read off the loop, on a thread made for waiting (DriveCalls), so a data
// folder whose drive is slow or hangs holds no window. Until the stored state is in, the store
// holds only what was set meanwhile and writes nothing: no state built before the stored one
// is read ever replaces it. Once it is in, what was set meanwhile is applied over it, as if the
// read had come first, and written.
//
// Changes are kept in memory at once and written together, once per turn of the main run
// loop (a login sets some twenty keys in one turn: one write, not twenty), behind the loop
// (WriteBehind): the loop never waits for the data folder's drive, and writes given while the
// drive is slow fold into one. synchronize() writes what is pending now, on the calling thread
// (tests; destroying a store does it too); the app, on its way out, hands the last changes over
// with writeBeforeTheEnd(), and the calls' stop waits for that write within its bound.
#include "kit/foundation/Json.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WriteBehind.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class UserDefaults {
 public:
  // Where a store's file is read when it is opened: here, on the calling thread (tests, tools),
  // or off the loop, as the app reads its own.
  enum class Read { Here, OffTheLoop };

  // The store in the app's data folder (DataFolder, made with mode 0700 on the first write),
  // "defaults.json" in it; read off the loop from its first use on.
  static UserDefaults& standard();
  // Points the standard store at another file and reads it (tests, a second account).
  static void useFile(const std::string& path, Read read = Read::Here);

  explicit UserDefaults(std::string path, Read read = Read::Here);
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  // Values nest at most this deep: the file holds them one level down, and a file nested
  // deeper than kMaxJsonDepth would not be read back.
  static constexpr std::size_t kMaxValueDepth = kMaxJsonDepth - 1;
  // A file larger than this is damaged.
  static constexpr std::uintmax_t kMaxFileBytes = 64 << 20;

  std::optional<Json> objectForKey(const std::string& key) const;
  // Setting nothing (an empty optional or a JSON null) removes the key. A value nested
  // deeper than kMaxValueDepth is refused: the key keeps what it had.
  void setObject(const std::string& key, const std::optional<Json>& value);
  void removeObjectForKey(const std::string& key);

  // Convenience readers through the value rules (kit::value).
  std::string stringForKey(const std::string& key) const;  // description; "" when absent
  long long integerForKey(const std::string& key) const;
  bool boolForKey(const std::string& key) const;

  const Json& dictionaryRepresentation() const { return values_; }
  const std::string& path() const { return path_; }
  // Whether the stored state is in.
  bool isRead() const { return read_; }
  // Runs `task` on the main loop once the stored state is in: here, at once, when it is.
  void whenRead(RunLoop::Task task);
  // Writes what is pending, then re-reads the file here (as another process would see it).
  void reload();
  // Writes the pending changes now, here (nothing when there are none); answers whether the
  // store on disk holds them (never before the stored state is in).
  bool synchronize();
  // Hands the pending changes to the write off the loop at once, rather than at the turn's end.
  void writeBeforeTheEnd();
  // Whether the last write reached the disk (false on a full disk or an unwritable folder;
  // the values stay set in memory and the next write tries again).
  bool lastSaveSucceeded() const { return lastSaveSucceeded_; }
  // How many times the store was written (tests).
  std::size_t writeCount() const { return writeCount_; }

 private:
  struct PendingWrite;
  void open(Read read);
  void readOffTheLoop();
  void take(std::uint64_t read, Json stored);
  void changed(const std::string& key, const Json& value);
  void writeOffTheLoop();
  WriteBehind writesOfFile();
  std::string backupPath() const { return path_ + ".bak"; }
  std::string bytes() const;

  std::string path_;
  Json values_ = Json::object();
  bool read_ = false;
  std::uint64_t reads_ = 0;  // reads given; only the last one's state is taken
  // What was set (a null: removed) before the stored state was in.
  Json changesBeforeRead_ = Json::object();
  std::vector<RunLoop::Task> whenRead_;
  bool lastSaveSucceeded_ = true;
  std::size_t writeCount_ = 0;
  bool dirty_ = false;
  // What a pending write or read reaches the store through; cleared when the store goes.
  std::shared_ptr<UserDefaults*> self_ = std::make_shared<UserDefaults*>(this);
  WriteBehind writes_ = writesOfFile();
  std::weak_ptr<PendingWrite> pendingWrite_;
};

}  // namespace kit
