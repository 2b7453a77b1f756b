/*
 * Opens libraries with dlopen and looks up their symbols. system and module answer an object even
 * on failure, with a null handle and the reason in problem_; symbol then answers null, while
 * require prints the reason and aborts. RTLD_NOW makes unresolved functions fail at loading, where
 * they can be reported, not at a later call.
 */
#include "kit/foundation/SharedLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kit {

namespace {

// dlerror clears its message when read, so this must directly follow the failed call and be asked
// once.
std::string lastLoaderError() {
  const char* error = ::dlerror();
  return error ? error : "unknown error";
}

}  // namespace

SharedLibrary::SharedLibrary(void* handle, std::string name, std::string problem)
    : handle_(handle), name_(std::move(name)), problem_(std::move(problem)) {}

SharedLibrary SharedLibrary::system(const std::string& soname) {
  void* handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  return SharedLibrary(handle, soname, handle ? std::string() : lastLoaderError());
}

std::vector<std::string> SharedLibrary::moduleFolders() {
  std::vector<std::string> folders;
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    // A program at /opt/x/bin/app gives /opt/x/bin, then /opt/x/lib/lanzhi.
    folders.push_back(program.parent_path().string());
    folders.push_back((program.parent_path().parent_path() / "lib" / "lanzhi").string());
  }
#ifdef LANZHI_BUILD_MODULE_DIR
  folders.push_back(LANZHI_BUILD_MODULE_DIR);
#endif
  return folders;
}

SharedLibrary SharedLibrary::module(const std::string& fileName) {
  std::string problem = fileName + " was not found beside the program";
  for (const auto& folder : moduleFolders()) {
    const auto path = std::filesystem::path(folder) / fileName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return SharedLibrary(handle, path.string(), "");
    // A file that exists but won't load doesn't end the search; if no later folder helps, the last
    // loader error replaces the "not found" text.
    problem = lastLoaderError();
  }
  return SharedLibrary(nullptr, fileName, problem);
}

void* SharedLibrary::symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }

void* SharedLibrary::require(const char* name) const {
  if (void* address = symbol(name)) return address;
  if (loaded()) std::fprintf(stderr, "lanzhi: %s has no %s\n", name_.c_str(), name);
  else std::fprintf(stderr, "lanzhi: cannot load %s: %s\n", name_.c_str(), problem_.c_str());
  std::abort();
}

}  // namespace kit
