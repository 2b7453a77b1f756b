#include "kit/foundation/DocumentsFolder.h"

#include "kit/foundation/DataFolder.h"
#include "kit/foundation/PrivateFile.h"
#include "kit/foundation/WriteBehind.h"

#include <map>
#include <mutex>

namespace kit {

namespace {

// The write-behind of each file (by path). Never destroyed: a call the pool lets go of at the
// program's end still ends its turn in it.
WriteBehind& writesOf(const std::string& path) {
  static auto* mutex = new std::mutex;
  static auto* files = new std::map<std::string, WriteBehind>;
  const std::lock_guard lock(*mutex);
  auto found = files->find(path);
  if (found == files->end()) {
    // The write makes its folder private first; a failed one is left as it is, and the next
    // writes the file whole again.
    found = files->emplace(path, WriteBehind([path](std::string_view bytes) {
                     return PrivateFile::writeAtomically(path, bytes);
                   })).first;
  }
  return found->second;
}

}  // namespace

std::string DocumentsFolder::path() { return DataFolder::path() + "/Documents"; }

std::string DocumentsFolder::pathFor(const std::string& name) { return path() + "/" + name; }

bool DocumentsFolder::writePrivateFile(const std::string& name, std::string_view bytes) {
  return writesOf(pathFor(name)).now(bytes);
}

void DocumentsFolder::writePrivateFileLater(const std::string& name, std::string bytes) {
  writesOf(pathFor(name)).later(std::move(bytes));
}

}  // namespace kit
