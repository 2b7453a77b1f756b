#pragma once
// The user-defaults store: key to JSON value, persisted as one JSON file written atomically
// (temporary file, flush, rename) with mode 0600. A damaged file never crashes the app and
// never loses the last good state: every write also refreshes a second copy beside the file
// ("<file>.bak"), which is read when the file itself is damaged. Opening the store removes
// the temporary files that writes cut short (a killed process) left beside it.
//
// Changes are kept in memory at once and written together, once per turn of the main run
// loop (a login sets some twenty keys in one turn: one write, not twenty), on a thread made for
// waiting (DriveCalls, a durable call): the loop never waits for the data folder's drive. One
// such write is under way at a time, and it writes the newest state there is when it begins
// each file, so writes given while the drive is slow fold into one. synchronize() writes what
// is pending now, on the calling thread (tests; destroying a store does it too); the app, on its
// way out, hands the last changes over with writeBeforeTheEnd(), and the calls' stop waits for
// that write within its bound.
#include "kit/foundation/Json.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class UserDefaults {
 public:
  // The store in the app's data folder: $LANZHI_DATA_DIR, else ~/.local/share/lanzhi.
  static UserDefaults& standard();
  // The app's data folder, made (mode 0700) on the first write; "defaults.json" in it.
  static std::string dataDirectory();
  // Points the standard store at another file and reloads it (tests, a second account).
  static void useFile(const std::string& path);

  explicit UserDefaults(std::string path);
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  // Values nest at most this deep: the file holds them one level down, and a file nested
  // deeper than kMaxJsonDepth would not be read back.
  static constexpr std::size_t kMaxValueDepth = kMaxJsonDepth - 1;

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
  // Writes what is pending, then re-reads the file (as another process would see it).
  void reload();
  // Writes the pending changes now, here (nothing when there are none); answers whether the
  // store on disk holds them.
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
  struct Writes;
  void changed();
  void writeOffTheLoop();
  void save() const;
  std::string backupPath() const { return path_ + ".bak"; }
  std::string bytes() const;

  std::string path_;
  Json values_ = Json::object();
  mutable bool lastSaveSucceeded_ = true;
  mutable std::size_t writeCount_ = 0;
  bool dirty_ = false;
  // The state handed to the writes off the loop, shared with the thread that writes.
  std::shared_ptr<Writes> writes_;
  std::weak_ptr<PendingWrite> pendingWrite_;
  // What a pending write reaches the store through; cleared when the store goes.
  std::shared_ptr<UserDefaults*> self_ = std::make_shared<UserDefaults*>(this);
};

}  // namespace kit
