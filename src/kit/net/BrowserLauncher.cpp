#include "kit/net/BrowserLauncher.h"

#include "kit/foundation/Text.h"
#include "kit/net/WebAddress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

namespace kit {

namespace {

// The characters RFC 3986 lets an address hold (unreserved, reserved and "%").
bool isAddressCharacter(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  static constexpr std::string_view kMarks = "-._~:/?#[]@!$&'()*+,;=%";
  return kMarks.find(c) != std::string_view::npos;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text::equalsCaseInsensitive(text.substr(0, prefix.size()), prefix);
}

bool isExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// In the forked child: starts the program in a grandchild and ends at once, so the program
// belongs to init and nothing here waits for it. Only async-signal-safe calls. The program
// starts with no signal blocked: the app's threads block its stop signals, and a mask outlives
// exec.
[[noreturn]] void startDetached(const char* program, char* const argv[]) {
  const pid_t grandchild = fork();
  if (grandchild == 0) {
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing >= 0) dup2(nothing, STDIN_FILENO);
    close_range(3, ~0U, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(program, argv);
    _exit(127);
  }
  _exit(grandchild < 0 ? 1 : 0);
}

}  // namespace

bool BrowserLauncher::isOpenable(const std::string& url) {
  if (url.empty() || url.size() > kMaxUrlBytes) return false;
  if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) return false;
  for (char c : url) {
    if (!isAddressCharacter(c)) return false;
  }
  return WebAddress::parse(url).has_value();
}

std::optional<std::string> BrowserLauncher::find(const std::string& name, const std::string& searchPath) {
  std::size_t start = 0;
  while (start <= searchPath.size()) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string::npos) end = searchPath.size();
    const std::string folder = searchPath.substr(start, end - start);
    // A relative folder would find a program by where the app was started from.
    if (!folder.empty() && folder.front() == '/') {
      const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
      if (isExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> BrowserLauncher::browserCommand() {
  const char* path = std::getenv("PATH");
  return find(kCommand, path ? path : "");
}

BrowserLauncher::Outcome BrowserLauncher::open(const std::string& url) {
  if (!isOpenable(url)) return Outcome::NotAWebAddress;
  const auto program = browserCommand();
  if (!program) return Outcome::NoBrowserCommand;
  return open(url, *program);
}

BrowserLauncher::Outcome BrowserLauncher::open(const std::string& url, const std::string& program) {
  if (!isOpenable(url)) return Outcome::NotAWebAddress;
  if (!isExecutableFile(program)) return Outcome::NoBrowserCommand;
  std::string name = kCommand;
  std::string argument = url;
  char* const argv[] = {name.data(), argument.data(), nullptr};
  const pid_t child = fork();
  if (child < 0) return Outcome::Failed;
  if (child == 0) startDetached(program.c_str(), argv);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return Outcome::Failed;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::Started : Outcome::Failed;
}

}  // namespace kit
