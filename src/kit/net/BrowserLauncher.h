#pragma once
// Opens a web address in the desktop's browser through xdg-open, run directly with the
// address as its one argument (never through a shell), and only an http or https address
// with a host, made of the characters an address may hold (no blanks, quotes, angle
// brackets, backslashes, control or non-ASCII characters). The program is started detached:
// nothing waits for it and it leaves no process behind to reap.
//
//   if (kit::BrowserLauncher::open(url) == kit::BrowserLauncher::Outcome::NoBrowserCommand) ...
#include <optional>
#include <string>

namespace kit {

class BrowserLauncher {
 public:
  enum class Outcome { Started, NotAWebAddress, NoBrowserCommand, Failed };
  static constexpr const char* kCommand = "xdg-open";
  static constexpr std::size_t kMaxUrlBytes = 4096;

  static bool isOpenable(const std::string& url);
  // The executable `name` in the first absolute folder of `searchPath` (":"-separated) that
  // has it.
  static std::optional<std::string> find(const std::string& name, const std::string& searchPath);
  // xdg-open on $PATH.
  static std::optional<std::string> browserCommand();

  static Outcome open(const std::string& url);
  // Runs `program` (a path) with `url` as its one argument.
  static Outcome open(const std::string& url, const std::string& program);
};

}  // namespace kit
