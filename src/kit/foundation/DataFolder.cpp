/*
 * Builds the data folder's path afresh from the environment at each call, and creates nothing.
 */
#include "kit/foundation/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kit {

namespace {

std::string homeFolder() {
  // An empty HOME counts as unset; the user database is next, then the current folder.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return ".";
}

}  // namespace

std::string DataFolder::path() {
  if (const char* dir = std::getenv("LANZHI_DATA_DIR"); dir && *dir) return dir;
  return homeFolder() + "/.local/share/lanzhi";
}

}  // namespace kit
