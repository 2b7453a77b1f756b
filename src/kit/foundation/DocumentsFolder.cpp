#include "kit/foundation/DocumentsFolder.h"

#include "kit/foundation/Folders.h"
#include "kit/foundation/PrivateFile.h"
#include "kit/foundation/UserDefaults.h"

namespace kit {

std::string DocumentsFolder::path() { return UserDefaults::dataDirectory() + "/Documents"; }

std::string DocumentsFolder::pathFor(const std::string& name) { return path() + "/" + name; }

bool DocumentsFolder::writePrivateFile(const std::string& name, std::string_view bytes) {
  // The folder itself is private, even where the data folder already existed.
  if (!folders::makePrivate(path())) return false;
  return PrivateFile::writeAtomically(pathFor(name), bytes);
}

}  // namespace kit
