#include "kit/media/CodeReaderProcess.h"

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/SharedLibrary.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// This C library's header declares its functions without C linkage.
extern "C" {
#include <sys/pidfd.h>
}

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

extern char** environ;

namespace kit {

namespace {

using Reader = CodeReaderProcess::Reader;

constexpr const char* kReaderProgram = "lanzhi-code-reader";
constexpr int kReaderSocket = 3;  // the descriptor the reader's program reads its requests from
constexpr std::size_t kMostKept = 2;

// Kills the process (nothing once it has ended): the one way a reader's process is ended.
void kill(const Reader& reader) {
  if (reader.pidfd >= 0) ::pidfd_send_signal(reader.pidfd, SIGKILL, nullptr, 0);
}

// Reaps the process of `pidfd` and closes it: at once when it has gone, else (a killed process
// takes a while to go, the kernel taking down its memory) by a thread of its own, so the work
// that ended it is free at once, or here when `waitUntilGone`.
void reap(int pidfd, bool waitUntilGone) {
  if (pidfd < 0) return;
  const auto waitFor = [pidfd](int options) {
    siginfo_t info{};
    int done = 0;
    while ((done = ::waitid(P_PIDFD, static_cast<id_t>(pidfd), &info, WEXITED | options)) < 0 && errno == EINTR) {
    }
    return done < 0 || info.si_pid != 0;  // reaped, or not ours to reap any more
  };
  if (waitUntilGone || waitFor(WNOHANG)) {
    if (waitUntilGone) waitFor(0);
    ::close(pidfd);
    return;
  }
  std::thread([pidfd, waitFor] {
    waitFor(0);
    ::close(pidfd);
  }).detach();
}

// Kills the process, closes its socket and reaps it.
void endReader(Reader& reader, bool waitUntilGone = false) {
  kill(reader);
  if (reader.socket >= 0) ::close(reader.socket);
  reap(reader.pidfd, waitUntilGone);
  reader = Reader{};
}

bool hasEnded(const Reader& reader) {
  pollfd ended{reader.pidfd, POLLIN, 0};
  return reader.pidfd < 0 || ::poll(&ended, 1, 0) != 0;
}

// What the kernel offers to end and reap a reader's process through, found at the first
// search and said once on the error stream when it falls short.
class KernelPidfds {
 public:
  // Whether pidfd_open, pidfd_send_signal and waitid(P_PIDFD) can be had (false too while it
  // cannot be told, as when no descriptor is free).
  bool available() {
    const std::lock_guard lock(mutex_);
    if (!offered_) {
      offered_ = probe();
      if (offered_ && !*offered_) std::fputs(kNone, stderr);
    }
    return offered_.value_or(false);
  }

  int open(pid_t pid) {
    const std::lock_guard lock(mutex_);
    return openLocked(pid);
  }

  void setOpen(CodeReaderProcess::PidfdOpen open) {
    const std::lock_guard lock(mutex_);
    open_ = std::move(open);
    offered_.reset();
  }

 private:
  static constexpr const char* kNone =
      "lanzhi: reading codes from pictures needs Linux 5.4 or later (pidfds); this kernel offers none, so pictures "
      "are not searched for codes\n";

  int openLocked(pid_t pid) const { return open_ ? open_(pid, 0) : ::pidfd_open(pid, 0); }

  // The three tried on this process itself: a kernel before 5.4 lacks one (ENOSYS; waitid
  // takes no P_PIDFD before 5.4, EINVAL), as does a sandbox that refuses them (EPERM).
  std::optional<bool> probe() const {
    const int own = openLocked(::getpid());
    if (own < 0) return errno == ENOSYS || errno == EPERM ? std::optional<bool>(false) : std::nullopt;
    const bool signals = ::pidfd_send_signal(own, 0, nullptr, 0) == 0 || (errno != ENOSYS && errno != EPERM);
    siginfo_t info{};
    const bool waits =
        ::waitid(P_PIDFD, static_cast<id_t>(own), &info, WEXITED | WNOHANG) == 0 || (errno != EINVAL && errno != EPERM);
    ::close(own);
    return signals && waits;
  }

  std::mutex mutex_;
  CodeReaderProcess::PidfdOpen open_;
  std::optional<bool> offered_;
};

KernelPidfds& kernelPidfds() {
  static auto* pidfds = new KernelPidfds();  // never destroyed: a worker may still use it at the end
  return *pidfds;
}

void sayOnceCannotStart(const std::string& program, int error) {
  static std::atomic<bool> said{false};
  if (said.exchange(true)) return;
  std::fprintf(stderr, "lanzhi: codes cannot be read: the reader %s could not be started: %s\n", program.c_str(),
               std::strerror(error));
}

std::optional<Reader> startReader(const std::string& program) {
  static std::atomic<std::uint64_t> started{0};
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], kReaderSocket);
  posix_spawn_file_actions_addclosefrom_np(&actions, kReaderSocket + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = -1;
  int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(ends[1]);
  Reader reader{pid, error == 0 ? kernelPidfds().open(pid) : -1, ends[0], program, ++started, false, false};
  if (error == 0 && reader.pidfd < 0) {
    // Not ours to end safely without it; the process ends itself as its socket closes.
    error = errno;
    ::close(ends[0]);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  } else if (error != 0) {
    ::close(ends[0]);
  }
  if (error != 0) {
    sayOnceCannotStart(program, error);
    return std::nullopt;
  }
  ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  return reader;
}

// A descriptor closed with the last copy of its holder.
struct OwnedDescriptor {
  explicit OwnedDescriptor(int descriptor) : fd(descriptor) {}
  ~OwnedDescriptor() { ::close(fd); }
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  int fd;
};

// The processes that answered their last request whole, waiting for the next until each ends
// itself after its idle time (CodeReaderService::kIdleMilliseconds, its one rule).
class KeptReaders {
 public:
  std::optional<Reader> take(const std::string& program) {
    const std::lock_guard lock(mutex_);
    for (auto it = kept_.begin(); it != kept_.end();) {
      if (hasEnded(*it)) {
        endReader(*it);
        it = kept_.erase(it);
      } else if (it->program == program) {
        Reader reader = *it;
        kept_.erase(it);
        return reader;
      } else {
        ++it;
      }
    }
    return std::nullopt;
  }

  void keep(Reader reader) {
    reader.kept = true;
    const bool watch = !std::exchange(reader.watched, true);
    const std::lock_guard lock(mutex_);
    if (kept_.size() >= kMostKept) {
      endReader(kept_.front());
      kept_.erase(kept_.begin());
    }
    kept_.push_back(reader);
    if (watch) watchEnd(reader);
  }

  void endAll() {
    const std::lock_guard lock(mutex_);
    for (auto& reader : kept_) endReader(reader, true);
    kept_.clear();
  }

 private:
  // Once the process ends (by itself, or killed from outside), it is reaped from the main run
  // loop if it is kept then; one in use then is ended by the work that uses it. The watch lasts
  // as long as the process, however often it is kept.
  void watchEnd(const Reader& reader) {
    const int fd = ::fcntl(reader.pidfd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return;
    auto watched = std::make_shared<OwnedDescriptor>(fd);
    RunLoop::main().postFromAnyThread([this, watched, serial = reader.serial] {
      auto id = std::make_shared<RunLoop::WatchId>();
      *id = RunLoop::main().watch(watched->fd, true, false, [this, watched, id, serial](RunLoop::FdEvents) {
        RunLoop::main().unwatch(*id);
        endIfKept(serial);
      });
    });
  }

  void endIfKept(std::uint64_t serial) {
    const std::lock_guard lock(mutex_);
    const auto it = std::find_if(kept_.begin(), kept_.end(), [serial](const Reader& each) { return each.serial == serial; });
    if (it == kept_.end()) return;
    endReader(*it);
    kept_.erase(it);
  }

  std::mutex mutex_;
  std::vector<Reader> kept_;
};

KeptReaders& keptReaders() {
  static auto* readers = new KeptReaders();  // never destroyed: a worker may still use it at the end
  return *readers;
}

CodeReaderProcess::Nanoseconds rawCpuOf(clockid_t clock) {
  timespec now{};
  if (::clock_gettime(clock, &now) != 0) return CodeReaderProcess::Nanoseconds(-1);
  return std::chrono::seconds(now.tv_sec) + CodeReaderProcess::Nanoseconds(now.tv_nsec);
}

}  // namespace

std::string CodeReaderProcess::readerProgram() {
  const auto folders = SharedLibrary::moduleFolders();
  for (const auto& folder : folders) {
    const auto path = std::filesystem::path(folder) / kReaderProgram;
    if (::access(path.c_str(), X_OK) == 0) return path.string();
  }
  return folders.empty() ? std::string(kReaderProgram) : (std::filesystem::path(folders.front()) / kReaderProgram).string();
}

void CodeReaderProcess::endKeptProcesses() { keptReaders().endAll(); }

CodeReaderProcess::PidfdOpenForTesting::PidfdOpenForTesting(PidfdOpen open) { kernelPidfds().setOpen(std::move(open)); }

CodeReaderProcess::PidfdOpenForTesting::~PidfdOpenForTesting() { kernelPidfds().setOpen(nullptr); }

CodeReaderProcess::CodeReaderProcess(int memory, std::vector<Step> steps, Nanoseconds cpuLimit, Nanoseconds mostIdle,
                                     const std::string& program)
    : cpuLimit_(cpuLimit), mostIdle_(mostIdle), program_(program), steps_(std::move(steps)) {
  noMoreOutput_ = true;
  if (memory < 0 || steps_.empty()) return;
  memory_ = ::fcntl(memory, F_DUPFD_CLOEXEC, 0);
  if (memory_ < 0) return;
  startReading(true);
}

// Sends the steps not answered yet to a kept process when `keptFirst`, or one started afresh
// (also when the kept one is gone meanwhile). No process is used on a kernel without pidfds.
bool CodeReaderProcess::startReading(bool keptFirst) {
  if (!kernelPidfds().available()) return false;
  if (keptFirst) {
    if (auto kept = keptReaders().take(program_)) {
      if (sendTo(*kept)) return true;
      endReader(*kept);
    }
  }
  if (auto fresh = startReader(program_)) {
    if (sendTo(*fresh)) return true;
    endReader(*fresh);
  }
  return false;
}

bool CodeReaderProcess::sendTo(const Reader& reader) {
  CodeReaderMessages::Request request;
  request.cpuLimitNanoseconds = cpuLimit_ == WorkBudget::kUnlimited ? -1 : (cpuLimit_ - cpuOfEarlier_).count();
  request.steps.assign(steps_.begin() + static_cast<std::ptrdiff_t>(stepsAnswered_), steps_.end());
  if (::clock_getcpuclockid(reader.pid, &cpuClock_) != 0) cpuClock_ = CLOCK_PROCESS_CPUTIME_ID;
  cpuAtRequest_ = std::max(Nanoseconds(0), rawCpuOf(cpuClock_));
  if (!CodeReaderMessages::sendRequest(reader.socket, request, memory_)) return false;
  reader_ = reader;
  noMoreOutput_ = false;
  return true;
}

// The process ended before it answered every step, neither by the budget nor killed by this
// work: a new one reads the steps left, once (a kept one that ended as its request came is no
// more than a process that was not there).
bool CodeReaderProcess::replaceGone() {
  const bool mayReplace = reader_.kept || !replaced_;
  if (!reader_.kept) replaced_ = true;
  cpuUsed_ = std::max(cpuUsed_, readCpu());
  cpuOfEarlier_ = cpuUsed_;
  endReader(reader_);
  received_.clear();
  return mayReplace && startReading(false);
}

CodeReaderProcess::~CodeReaderProcess() {
  end();
  if (memory_ >= 0) ::close(memory_);
}

// The process killed itself at its limit: the budget, charged with its time, is spent then,
// which the budget's next look sees (it would read its clock only a while later).
bool CodeReaderProcess::endedAtItsLimit(WorkBudget& budget) const {
  if (cpuLimit_ == WorkBudget::kUnlimited || cpuUsed_ < cpuLimit_) return false;
  budget.setLimit(budget.limit());
  return true;
}

std::optional<std::vector<CodeReaderProcess::Code>> CodeReaderProcess::next(WorkBudget& budget) {
  if (budgetEnded_) return std::nullopt;
  for (;;) {
    switch (answers_.empty() ? waitForStep(budget) : Wait::Step) {
      case Wait::Step: {
        auto codes = std::move(answers_.front());
        answers_.pop_front();
        return codes;
      }
      case Wait::Gone:
        if (replaceGone()) continue;
        return unread();
      case Wait::NoMoreSteps:
        return std::vector<Code>{};
      case Wait::NoReader:
        return unread();
      case Wait::Hung:
        noMoreOutput_ = true;
        end();
        return unread();
      case Wait::BudgetEnded:
        budgetEnded_ = true;
        end();
        return std::nullopt;
    }
  }
}

std::vector<CodeReaderProcess::Code> CodeReaderProcess::unread() {
  couldNotRead_ = true;
  return {};
}

CodeReaderProcess::Wait CodeReaderProcess::waitForStep(WorkBudget& budget) {
  if (stepsAnswered_ == steps_.size()) return Wait::NoMoreSteps;
  if (reader_.pid < 0) return Wait::NoReader;
  // The worker waits here only while the reader's process computes for it, within the work's
  // budget: it is the worker's own work, done in another process.
  // A stop kills the process from the thread that asks for it, so it reads no further. The
  // process is reaped only once this is gone.
  const std::stop_callback onStop(budget.stopToken(), [this] { killOnStop(); });
  constexpr int kPollMs = static_cast<int>(std::chrono::milliseconds(kLookEvery).count());
  auto lastBusy = std::chrono::steady_clock::now();
  Nanoseconds cpuSeen = cpuUsed_;
  for (;;) {
    chargeCpu(budget);
    if (!budget.ok()) return Wait::BudgetEnded;
    const auto now = std::chrono::steady_clock::now();
    if (cpuUsed_ != cpuSeen) {
      cpuSeen = cpuUsed_;
      lastBusy = now;
    } else if (now - lastBusy > mostIdle_ && answers_.empty() && !hasExited()) {
      return Wait::Hung;
    }
    if (!answers_.empty()) return Wait::Step;
    if (noMoreOutput_) {
      if (endedAtItsLimit(budget)) return Wait::BudgetEnded;
      // Killed by a stop that the budget's look above came too early to see.
      return cpuAtStop_.load() < 0 ? Wait::Gone : Wait::BudgetEnded;
    }
    // What the process wrote before it died is read first.
    const bool exited = hasExited();
    pollfd input{reader_.socket, POLLIN, 0};
    ::poll(&input, 1, exited ? 0 : kPollMs);
    readAvailable();
    if (exited && answers_.empty()) noMoreOutput_ = true;
  }
}

void CodeReaderProcess::readAvailable() {
  char buffer[65536];
  for (;;) {
    const ssize_t now = ::recv(reader_.socket, buffer, sizeof buffer, 0);
    if (now < 0 && errno == EINTR) continue;
    if (now == 0) noMoreOutput_ = true;
    if (now <= 0) break;
    received_.append(buffer, static_cast<std::size_t>(now));
    if (static_cast<std::size_t>(now) < sizeof buffer) break;
  }
  const std::size_t before = answers_.size();
  CodeReaderMessages::takeAnswers(received_, answers_);
  stepsAnswered_ += answers_.size() - before;
}

bool CodeReaderProcess::hasExited() const { return hasEnded(reader_); }

// Never past the request's limit: there the timer has killed the process, and what its clock
// counts after that is the kernel taking down its memory, which is no more its work's than
// for a process killed by the work.
CodeReaderProcess::Nanoseconds CodeReaderProcess::readCpu() const {
  const Nanoseconds raw = rawCpuOf(cpuClock_);
  if (raw < Nanoseconds(0)) return raw;
  return std::min<Nanoseconds>(cpuLimit_, cpuOfEarlier_ + std::max(Nanoseconds(0), raw - cpuAtRequest_));
}

void CodeReaderProcess::chargeCpu(WorkBudget& budget) {
  const Nanoseconds now = readCpu();
  if (now <= cpuUsed_) return;
  budget.charge(now - cpuUsed_);
  cpuUsed_ = now;
}

void CodeReaderProcess::killOnStop() {
  const Nanoseconds now = readCpu();
  cpuAtStop_.store(std::max<std::int64_t>(0, now.count()));
  kill(reader_);
}

// A process that answered every step waits for the next request; any other is killed.
void CodeReaderProcess::end() {
  if (reader_.pid < 0) return;
  const bool answeredWhole = !budgetEnded_ && cpuAtStop_.load() < 0 && stepsAnswered_ == steps_.size() &&
                             received_.empty() && !hasExited();
  if (answeredWhole) {
    keptReaders().keep(reader_);
    reader_ = Reader{};
    return;
  }
  kill(reader_);
  cpuUsed_ = std::max(cpuUsed_, readCpu());
  const std::int64_t atStop = cpuAtStop_.load();
  if (atStop >= 0) cpuAfterStop_ = std::max(Nanoseconds(0), cpuUsed_ - Nanoseconds(atStop));
  endReader(reader_);
}

}  // namespace kit
