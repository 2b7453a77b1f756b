#pragma once
// Files only this user may read (mode 0600), written so that a crash or a full disk never
// leaves half a file under the file's name: the bytes go to a file the name does not reach
// yet, are flushed to the disk and only then put under the name; then the folder is flushed.
// replace, for a cache, flushes nothing: it holds against the program's end, not the machine's.
// Missing folders are made with mode 0700.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class PrivateFile {
 public:
  // The name to try at the 1st, 2nd, ... attempt.
  using NameForAttempt = std::function<std::string(int attempt)>;

  // Names of the temporaries of writeNew (where the file system makes no unnamed files) and
  // of replace.
  static constexpr std::string_view kTemporaryPrefix = ".lanzhi-";
  static constexpr std::string_view kTemporarySuffix = ".tmp";

  // Replaces `path` through a temporary file beside it: the file holds either the old or the
  // new content in full. Answers whether `path` now holds all of `bytes`; on false it is left
  // as it was.
  static bool writeAtomically(const std::string& path, std::string_view bytes);

  // Makes a new file in the open folder `folder` under the first free one of `attempts` names,
  // never replacing what is there nor following a link. The bytes go to a file without a name
  // (or, where the file system makes none, a temporary named kTemporaryPrefix...kTemporarySuffix),
  // which is then linked under the name: the name holds the whole file or is not there, even
  // when the process is killed midway. A temporary left by a writer that died is removed by
  // the next call in the folder. Answers the name taken; or nothing, leaving no file of this
  // call, with errno saying why (EEXIST: every name was taken).
  static std::optional<std::string> writeNew(int folder, std::string_view bytes, int attempts,
                                             const NameForAttempt& nameFor);

  // Puts `bytes` under `name` in the open folder `folder` in place of what is there: they go to
  // a temporary named as writeNew's, held locked until it is renamed over the name, so the
  // name holds the old or the new bytes in full. Where the file system makes unnamed files the
  // temporary is locked before it has a name and gets one only once it is written; elsewhere
  // one that a sweep takes before its lock is made anew. Nothing is flushed to the disk: for
  // files whose loss costs only their making again, as a cache's. A temporary its writer's
  // death leaves stays until removeUnlessWritten takes it. Answers whether the name now holds
  // the bytes; on false (a lock not granted too), errno says why.
  static bool replace(int folder, const std::string& name, std::string_view bytes);

  // Removes the regular file `name` in `folder` unless a writer that lives holds the lock on it
  // that writeNew and replace hold on their temporaries. Answers whether it was removed; a lock
  // that could not be taken, for whatever reason, removes nothing.
  static bool removeUnlessWritten(int folder, const char* name);

  // Tests: whether writeNew and replace may use unnamed files (as they do by default) or must
  // go through named temporaries, as on a file system without them.
  static void setUnnamedFilesAllowed(bool allowed);

  // Tests: called each time a temporary of writeNew or replace gets its name in `folder`,
  // before its writer does anything more with it; an empty hook calls nothing.
  using TemporaryNamedHook = std::function<void(int folder, const std::string& temporary)>;
  static void setTemporaryNamedHook(TemporaryNamedHook hook);

  // Tests: what takes the locks in flock's place (same arguments and answer); empty, flock.
  using LockCall = std::function<int(int fd, int operation)>;
  static void setLockCall(LockCall lock);
};

}  // namespace kit
