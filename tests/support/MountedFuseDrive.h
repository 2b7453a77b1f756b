#pragma once
// A real FUSE drive for a test: tests/support/read_log_drive.py (run with /usr/bin/python3)
// serving a folder of the test's own, mounted while the object lives, each read it answered told
// back from its log. Where the machine has no
// /dev/fuse, or the mount is refused, mounted() is false and whyNot() says why: the test skips
// with that (SKIP_WITHOUT_A_FUSE_MOUNT). A missing tool or a missing python3-fusepy fails the
// test instead: scripts/setup.sh installs them.
//
// Without flags the drive answers every read as it comes, so no read outlives the test; its end unmounts the drive (lazily, should something still hold it) and waits for the
// daemon to end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

#define SKIP_WITHOUT_A_FUSE_MOUNT(drive) \
  if (!(drive).mounted()) GTEST_SKIP() << (drive).whyNot()

namespace lz::test {

class MountedFuseDrive {
 public:
  // A read as the daemon answered it.
  struct Read {
    std::string path;  // within the drive, as "/name"
    std::uint64_t offset = 0;
    std::uint64_t asked = 0;
    std::uint64_t given = 0;
    double came = 0;  // seconds of the system clock
    double answered = 0;
  };

  // Mounts an empty drive, given the tool's flags (a wait, a held read...); files put in source()
  // show in mount() at once.
  explicit MountedFuseDrive(std::vector<std::string> flags = {}) : root_(makeRoot()), flags_(std::move(flags)) {
    std::filesystem::create_directories(source());
    std::filesystem::create_directories(mount());
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      whyNot_ = "no FUSE here: /dev/fuse cannot be opened";
      return;
    }
    const std::filesystem::path tool = std::filesystem::path(LANZHI_SOURCE_DIR) / "../tests/support/read_log_drive.py";
    if (!std::filesystem::exists(tool)) {
      ADD_FAILURE() << "the drive tool is missing: " << tool;
      whyNot_ = "no drive tool";
      return;
    }
    start(tool.lexically_normal().string());
  }
  ~MountedFuseDrive() {
    stop();
    std::error_code ignored;
    if (!mounted_) std::filesystem::remove_all(root_, ignored);
  }
  MountedFuseDrive(const MountedFuseDrive&) = delete;
  MountedFuseDrive& operator=(const MountedFuseDrive&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& whyNot() const { return whyNot_; }
  std::filesystem::path root() const { return root_; }
  std::filesystem::path source() const { return root_ / "source"; }
  std::filesystem::path mount() const { return root_ / "mount"; }

  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(source() / name, std::ios::binary) << bytes;
  }

  // The reads the daemon answered so far, in the order it answered them.
  std::vector<Read> reads() const {
    std::vector<Read> answered;
    std::ifstream log(logFile());
    for (std::string line; std::getline(log, line);) {
      std::istringstream fields(line);
      Read read;
      if (fields >> read.answered >> read.path >> read.offset >> read.asked >> read.given >> read.came) {
        answered.push_back(read);
      }
    }
    return answered;
  }

 private:
  static std::filesystem::path makeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lz-drive-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder under " << pattern;
    return pattern;
  }
  std::filesystem::path logFile() const { return root_ / "reads.log"; }
  std::filesystem::path errors() const { return root_ / "daemon.err"; }

  void start(const std::string& tool) {
    std::vector<std::string> arguments = {"/usr/bin/python3", tool, mount().string(), source().string(), logFile().string()};
    arguments.insert(arguments.end(), flags_.begin(), flags_.end());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int spawned = ::posix_spawn(&daemon_, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "/usr/bin/python3 cannot be started: " << std::strerror(spawned);
      whyNot_ = "no python3";
      daemon_ = 0;
      return;
    }
    // A catch for a mount that never comes, long beyond the daemon's start on a busy machine.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!isMounted()) {
      int status = 0;
      if (::waitpid(daemon_, &status, WNOHANG) == daemon_) {
        daemon_ = 0;
        std::ifstream said(errors());
        refused(std::string(std::istreambuf_iterator<char>(said), {}));
        return;
      }
      if (std::chrono::steady_clock::now() > giveUp) {
        ADD_FAILURE() << "the drive was not mounted within 20 s";
        whyNot_ = "no mount";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    mounted_ = true;
  }

  // The daemon ended before its mount came: refused here (skip), or missing a package (fail).
  void refused(const std::string& errors) {
    whyNot_ = "a FUSE mount cannot be made here: " + errors;
    if (errors.find("No module named") != std::string::npos) {
      ADD_FAILURE() << "python3-fusepy is missing (scripts/setup.sh installs it): " << errors;
    }
  }

  bool isMounted() const {
    std::ifstream mounts("/proc/self/mountinfo");
    for (std::string line; std::getline(mounts, line);) {
      std::istringstream fields(line);
      std::string skipped;
      std::string point;
      fields >> skipped >> skipped >> skipped >> skipped >> point;
      if (point == mount().string() && line.find(" - fuse") != std::string::npos) return true;
    }
    return false;
  }

  void stop() {
    if (mounted_ && ::umount2(mount().c_str(), 0) != 0 && ::umount2(mount().c_str(), MNT_DETACH) != 0) {
      unmountAsUser();
    }
    mounted_ = isMounted();
    if (daemon_ <= 0) return;
    // Once unmounted the daemon ends by itself; a catch for one that does not.
    for (int i = 0; i < 500; ++i) {
      if (::waitpid(daemon_, nullptr, WNOHANG) == daemon_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(daemon_, SIGKILL);
    ::waitpid(daemon_, nullptr, 0);
  }

  void unmountAsUser() const {
    std::string program = "fusermount3";
    std::string unmount = "-uz";
    std::string point = mount().string();
    char* argv[] = {program.data(), unmount.data(), point.data(), nullptr};
    pid_t helper = 0;
    if (::posix_spawnp(&helper, argv[0], nullptr, nullptr, argv, environ) == 0) ::waitpid(helper, nullptr, 0);
  }

  std::filesystem::path root_;
  std::vector<std::string> flags_;
  pid_t daemon_ = 0;
  bool mounted_ = false;
  std::string whyNot_;
};

}  // namespace lz::test
