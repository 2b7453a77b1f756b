#include "kit/media/CodeReaderProcess.h"

#include "kit/foundation/ScopedBlockingCall.h"
#include "kit/foundation/SharedLibrary.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <thread>

extern char** environ;

namespace kit {

namespace {

using Reader = CodeReaderProcess::Reader;

constexpr const char* kReaderProgram = "lanzhi-code-reader";
constexpr int kReaderSocket = 3;  // the descriptor the reader's program reads its requests from
constexpr std::size_t kMostKept = 2;

CodeReaderProcess::Nanoseconds timeOf(const timeval& value) {
  return std::chrono::seconds(value.tv_sec) + std::chrono::microseconds(value.tv_usec);
}

// A killed process takes a while to go (the kernel takes down its memory): it is reaped by a
// thread of its own, so the work that ended it is free at once.
void reapWhenGone(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

void endReader(Reader& reader) {
  if (reader.pid > 0) {
    ::kill(reader.pid, SIGKILL);
    reapWhenGone(reader.pid);
  }
  if (reader.socket >= 0) ::close(reader.socket);
  reader = Reader{};
}

bool readerHasExited(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

void sayOnceCannotStart(const std::string& program, int error) {
  static std::atomic<bool> said{false};
  if (said.exchange(true)) return;
  std::fprintf(stderr, "lanzhi: codes cannot be read: the reader %s could not be started: %s\n", program.c_str(),
               std::strerror(error));
}

std::optional<Reader> startReader(const std::string& program) {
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
  const int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(ends[1]);
  if (error != 0) {
    ::close(ends[0]);
    sayOnceCannotStart(program, error);
    return std::nullopt;
  }
  ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  return Reader{pid, ends[0], program, {}};
}

// The processes that answered their last request whole, waiting for the next.
class KeptReaders {
 public:
  std::optional<Reader> take(const std::string& program) {
    const std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    for (auto it = kept_.begin(); it != kept_.end();) {
      if (now - it->lastRequest >= CodeReaderProcess::kKeptFor || readerHasExited(it->pid)) {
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

  void keep(const Reader& reader) {
    const std::lock_guard lock(mutex_);
    if (kept_.size() >= kMostKept) {
      endReader(kept_.front());
      kept_.erase(kept_.begin());
    }
    kept_.push_back(reader);
  }

  void endAll() {
    const std::lock_guard lock(mutex_);
    for (auto& reader : kept_) {
      ::kill(reader.pid, SIGKILL);
      while (::waitpid(reader.pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      ::close(reader.socket);
    }
    kept_.clear();
  }

 private:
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

CodeReaderProcess::CodeReaderProcess(int memory, std::vector<Step> steps, Nanoseconds cpuLimit, Nanoseconds mostIdle,
                                     const std::string& program)
    : cpuLimit_(cpuLimit), mostIdle_(mostIdle), stepsAsked_(steps.size()) {
  noMoreOutput_ = true;
  if (memory < 0 || steps.empty()) return;
  CodeReaderMessages::Request request;
  request.cpuLimitNanoseconds = cpuLimit == WorkBudget::kUnlimited ? -1 : cpuLimit.count();
  request.steps = std::move(steps);
  // A kept process first; one started afresh if it is gone meanwhile.
  if (auto kept = keptReaders().take(program)) {
    if (sendTo(*kept, request, memory)) return;
    endReader(*kept);
  }
  if (auto fresh = startReader(program)) {
    if (sendTo(*fresh, request, memory)) return;
    endReader(*fresh);
  }
}

bool CodeReaderProcess::sendTo(const Reader& reader, const CodeReaderMessages::Request& request, int memory) {
  if (::clock_getcpuclockid(reader.pid, &cpuClock_) != 0) cpuClock_ = CLOCK_PROCESS_CPUTIME_ID;
  cpuAtRequest_ = std::max(Nanoseconds(0), rawCpuOf(cpuClock_));
  if (!CodeReaderMessages::sendRequest(reader.socket, request, memory)) return false;
  reader_ = reader;
  reader_.lastRequest = std::chrono::steady_clock::now();
  noMoreOutput_ = false;
  return true;
}

CodeReaderProcess::~CodeReaderProcess() { end(); }

// The process killed itself at its limit: the budget, charged with its time, is spent then,
// which the budget's next look sees (it would read its clock only a while later).
bool CodeReaderProcess::endedAtItsLimit(WorkBudget& budget) const {
  if (cpuLimit_ == WorkBudget::kUnlimited || cpuUsed_ < cpuLimit_) return false;
  budget.setLimit(budget.limit());
  return true;
}

std::optional<std::vector<CodeReaderProcess::Code>> CodeReaderProcess::next(WorkBudget& budget) {
  if (budgetEnded_) return std::nullopt;
  switch (answers_.empty() ? waitForStep(budget) : Wait::Step) {
    case Wait::Step: {
      auto codes = std::move(answers_.front());
      answers_.pop_front();
      return codes;
    }
    case Wait::NoMoreSteps:
      return std::vector<Code>{};
    case Wait::Hung:
      noMoreOutput_ = true;
      end();
      return std::vector<Code>{};
    case Wait::BudgetEnded:
      break;
  }
  budgetEnded_ = true;
  end();
  return std::nullopt;
}

CodeReaderProcess::Wait CodeReaderProcess::waitForStep(WorkBudget& budget) {
  if (reader_.pid < 0 || stepsAnswered_ == stepsAsked_) return Wait::NoMoreSteps;
  // The worker only waits here while the reader's process works: the queue lets another
  // worker take its other work meanwhile.
  const ScopedBlockingCall waiting;
  // A stop kills the process from the thread that asks for it, so it reads no further. The
  // process is reaped only once this is gone, so its id is never another's meanwhile.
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
    if (noMoreOutput_) return endedAtItsLimit(budget) ? Wait::BudgetEnded : Wait::NoMoreSteps;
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

bool CodeReaderProcess::hasExited() const { return readerHasExited(reader_.pid); }

// Never past the request's limit: there the timer has killed the process, and what its clock
// counts after that is the kernel taking down its memory, which is no more its work's than
// for a process killed by the work.
CodeReaderProcess::Nanoseconds CodeReaderProcess::readCpu() const {
  const Nanoseconds raw = rawCpuOf(cpuClock_);
  if (raw < Nanoseconds(0)) return raw;
  return std::min<Nanoseconds>(cpuLimit_, std::max(Nanoseconds(0), raw - cpuAtRequest_));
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
  ::kill(reader_.pid, SIGKILL);
}

// A process that answered every step waits for the next request; any other is killed.
void CodeReaderProcess::end() {
  if (reader_.pid < 0) return;
  const bool answeredWhole = !budgetEnded_ && cpuAtStop_.load() < 0 && stepsAnswered_ == stepsAsked_ &&
                             received_.empty() && !hasExited();
  if (answeredWhole) {
    keptReaders().keep(reader_);
    reader_ = Reader{};
    return;
  }
  ::kill(reader_.pid, SIGKILL);  // nothing if it has exited already: it stays until it is reaped
  cpuUsed_ = std::max(cpuUsed_, readCpu());
  const std::int64_t atStop = cpuAtStop_.load();
  if (atStop >= 0) cpuAfterStop_ = std::max(Nanoseconds(0), cpuUsed_ - Nanoseconds(atStop));
  int status = 0;
  rusage usage{};
  if (::wait4(reader_.pid, &status, WNOHANG, &usage) == reader_.pid) {
    const Nanoseconds whole = timeOf(usage.ru_utime) + timeOf(usage.ru_stime) - cpuAtRequest_;
    cpuUsed_ = std::max(cpuUsed_, std::min<Nanoseconds>(cpuLimit_, whole));
  } else {
    reapWhenGone(reader_.pid);
  }
  ::close(reader_.socket);
  reader_ = Reader{};
}

}  // namespace kit
