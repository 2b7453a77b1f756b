#pragma once
// A shared library the program loads when it first needs it rather than at start, so a run
// that never opens a window, reads a code or makes a request never maps what those need. A
// library once loaded stays for the life of the process (nothing is unloaded).
//
//   auto curl = kit::SharedLibrary::system("libcurl.so.4");        // as the dynamic linker finds it
//   auto window = kit::SharedLibrary::module("liblanzhi-window.so"); // one of the program's own
//   if (window.loaded()) auto entry = window.symbol("lanzhi_window_module");
#include <string>
#include <vector>

namespace kit {

class SharedLibrary {
 public:
  // A library of the system, by its soname.
  static SharedLibrary system(const std::string& soname);
  // A module built with the program: looked for in the program's folder, in lib/lanzhi beside
  // an installed program's bin folder, then in the build tree's program folder (where the test
  // programs of the build find it).
  static SharedLibrary module(const std::string& fileName);
  // Where module() looks, first to last.
  static std::vector<std::string> moduleFolders();

  bool loaded() const { return handle_ != nullptr; }
  // Why the library could not be loaded.
  const std::string& problem() const { return problem_; }
  // The address of `name` in the library; null when absent or not loaded.
  void* symbol(const char* name) const;
  // As symbol(), but a missing library or symbol ends the program with a message, as a missing
  // library named at link time would have kept it from starting.
  void* require(const char* name) const;

 private:
  SharedLibrary(void* handle, std::string name, std::string problem);

  void* handle_ = nullptr;
  std::string name_;
  std::string problem_;
};

}  // namespace kit

// Inside a function defined in the program under the same name and type as a function of a
// library loaded with SharedLibrary: that library's own function, looked up on the first call.
// `library` is a function answering the SharedLibrary. The name may be put in parentheses
// where a header makes it a function-like macro.
#define LANZHI_LIBRARY_FUNCTION(library, name)                                                \
  ([]() {                                                                                    \
    static const auto real = reinterpret_cast<decltype(&name)>((library)().require(#name)); \
    return real;                                                                             \
  }())
