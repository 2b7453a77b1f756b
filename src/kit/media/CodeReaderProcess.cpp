#include "kit/media/CodeReaderProcess.h"

#include "kit/foundation/MemoryPages.h"
#include "kit/foundation/ScopedBlockingCall.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stop_token>
#include <thread>

// The address sanitizer's allocator (the one of the sanitized test build) takes no lock around a
// fork: a fork made while another thread held it leaves the process spinning on it for ever at
// its first allocation. Its runtime is linked into the program, so its own locks are at hand.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LANZHI_FORKS_UNDER_ADDRESS_SANITIZER 1
namespace __lsan {
void LockAllocator();
void UnlockAllocator();
}  // namespace __lsan
namespace __sanitizer {
void StackDepotLockAll();
void StackDepotUnlockAll();
}  // namespace __sanitizer
#endif
#endif

namespace kit {

namespace {

// What the process writes for each step: each code as its kind, its eight corner values, the
// length of its text and the text; then kStepEnd in place of a kind.
constexpr std::int32_t kStepEnd = -1;

template <typename Value>
void appendValue(std::string& message, Value value) {
  message.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename Value>
bool readValue(const std::string& from, std::size_t& at, Value& value) {
  if (from.size() - at < sizeof value) return false;
  std::memcpy(&value, from.data() + at, sizeof value);
  at += sizeof value;
  return true;
}

std::string messageOf(const std::vector<CodeReaderProcess::Code>& codes) {
  std::string message;
  for (const auto& code : codes) {
    appendValue(message, static_cast<std::int32_t>(code.type));
    for (int value : code.corners) appendValue(message, static_cast<std::int32_t>(value));
    appendValue(message, static_cast<std::uint32_t>(code.text.size()));
    message += code.text;
  }
  appendValue(message, kStepEnd);
  return message;
}

bool writeAll(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t now = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (now < 0 && errno == EINTR) continue;
    if (now <= 0) return false;
    written += static_cast<std::size_t>(now);
  }
  return true;
}

CodeReaderProcess::Nanoseconds timeOf(const timeval& value) {
  return std::chrono::seconds(value.tv_sec) + std::chrono::microseconds(value.tv_usec);
}

// A timer on the process's own processor time kills it when the limit is used, in the
// kernel's time: no thread of this program has to run for it. The limit counts from the
// process's start.
void endAfterCpu(CodeReaderProcess::Nanoseconds cpuLimit) {
  if (cpuLimit == WorkBudget::kUnlimited) return;
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGKILL;
  timer_t timer{};
  if (::timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer) != 0) ::_exit(1);
  const auto limit = std::max(cpuLimit, CodeReaderProcess::Nanoseconds(1));
  itimerspec when{};
  when.it_value.tv_sec = static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
  when.it_value.tv_nsec = static_cast<long>((limit % std::chrono::seconds(1)).count());
  if (::timer_settime(timer, TIMER_ABSTIME, &when, nullptr) != 0) ::_exit(1);
}

// A fork of this process whose memory allocator is free in it. glibc's fork takes its
// allocator's locks itself; under the address sanitizer the sanitizer's allocator and its
// record of allocation stacks are held across the fork instead, and `_Fork` leaves out the
// fork handlers, which might allocate while they are held.
// The process's processor time is bounded from its first instruction (`cpuLimit`, see
// endAfterCpu): the sanitizer's unlocking in it writes every bucket of its record of stacks,
// a fault for each page of it, for up to a tenth of a second.
pid_t forkWithAFreeAllocator(CodeReaderProcess::Nanoseconds cpuLimit) {
#ifdef LANZHI_FORKS_UNDER_ADDRESS_SANITIZER
  __sanitizer::StackDepotLockAll();
  __lsan::LockAllocator();
  const pid_t pid = ::_Fork();
  if (pid == 0) endAfterCpu(cpuLimit);
  __lsan::UnlockAllocator();
  __sanitizer::StackDepotUnlockAll();
  return pid;
#else
  const pid_t pid = ::fork();
  if (pid == 0) endAfterCpu(cpuLimit);
  return pid;
#endif
}

}  // namespace

CodeReaderProcess::CodeReaderProcess(std::vector<Step> steps, Nanoseconds cpuLimit, Nanoseconds mostIdle)
    : cpuLimit_(cpuLimit), mostIdle_(mostIdle) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    noMoreOutput_ = true;
    return;
  }
  const pid_t parent = ::getpid();
  pid_ = forkWithAFreeAllocator(cpuLimit);
  if (pid_ == 0) {
    // Ends with this process, however that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(0);
    ::close(fds[0]);
    runSteps(steps, fds[1]);
  }
  ::close(fds[1]);
  if (pid_ < 0) {
    ::close(fds[0]);
    noMoreOutput_ = true;
    return;
  }
  input_ = fds[0];
  ::fcntl(input_, F_SETFL, ::fcntl(input_, F_GETFL) | O_NONBLOCK);
  if (::clock_getcpuclockid(pid_, &cpuClock_) != 0) cpuClock_ = CLOCK_PROCESS_CPUTIME_ID;
}

CodeReaderProcess::~CodeReaderProcess() { end(); }

// The process only computes and writes, and leaves by _exit: nothing of this program's exit
// (its handlers, a sanitizer's leak scan) runs in it.
void CodeReaderProcess::runSteps(const std::vector<Step>& steps, int output) {
  MemoryPages::keepFreedMemory();
  for (const auto& step : steps) {
    std::vector<Code> codes;
    try {
      codes = step();
    } catch (...) {
      codes.clear();
    }
    if (!writeAll(output, messageOf(codes))) ::_exit(1);
  }
  ::_exit(0);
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
  switch (steps_.empty() ? waitForStep(budget) : Wait::Step) {
    case Wait::Step: {
      auto codes = std::move(steps_.front());
      steps_.pop_front();
      return codes;
    }
    case Wait::NoMoreSteps:
      return std::vector<Code>{};
    case Wait::Hung:
      end();
      noMoreOutput_ = true;
      return std::vector<Code>{};
    case Wait::BudgetEnded:
      break;
  }
  budgetEnded_ = true;
  end();
  return std::nullopt;
}

CodeReaderProcess::Wait CodeReaderProcess::waitForStep(WorkBudget& budget) {
  if (pid_ < 0) return Wait::NoMoreSteps;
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
    } else if (now - lastBusy > mostIdle_ && steps_.empty() && !hasExited()) {
      return Wait::Hung;
    }
    if (!steps_.empty()) return Wait::Step;
    if (noMoreOutput_) return endedAtItsLimit(budget) ? Wait::BudgetEnded : Wait::NoMoreSteps;
    // The pipe may stay open after the process died (a fork made meanwhile by another thread
    // holds it too), so its exit is looked at as well; what it wrote before is read first.
    const bool exited = hasExited();
    pollfd input{input_, POLLIN, 0};
    ::poll(&input, 1, exited ? 0 : kPollMs);
    readAvailable();
    if (exited && steps_.empty()) noMoreOutput_ = true;
  }
}

void CodeReaderProcess::readAvailable() {
  char buffer[65536];
  for (;;) {
    const ssize_t now = ::read(input_, buffer, sizeof buffer);
    if (now < 0 && errno == EINTR) continue;
    if (now == 0) noMoreOutput_ = true;
    if (now <= 0) break;
    received_.append(buffer, static_cast<std::size_t>(now));
    if (static_cast<std::size_t>(now) < sizeof buffer) break;
  }
  parseSteps();
}

void CodeReaderProcess::parseSteps() {
  std::size_t at = 0;
  std::vector<Code> codes;
  for (;;) {
    std::int32_t type = 0;
    if (!readValue(received_, at, type)) break;
    if (type == kStepEnd) {
      steps_.push_back(std::move(codes));
      codes.clear();
      received_.erase(0, at);
      at = 0;
      continue;
    }
    Code code;
    code.type = type;
    bool whole = true;
    for (int& value : code.corners) {
      std::int32_t corner = 0;
      whole = whole && readValue(received_, at, corner);
      value = corner;
    }
    std::uint32_t length = 0;
    if (!whole || !readValue(received_, at, length) || received_.size() - at < length) break;
    code.text = received_.substr(at, length);
    at += length;
    codes.push_back(std::move(code));
  }
}

bool CodeReaderProcess::hasExited() const {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

// Never past the process's limit: there its timer has killed it, and what its clock counts
// after that is the kernel taking down its memory (tens of milliseconds for a sanitized
// build's), which is no more its work's than for a process killed by the work.
CodeReaderProcess::Nanoseconds CodeReaderProcess::readCpu() const {
  timespec now{};
  if (::clock_gettime(cpuClock_, &now) != 0) return Nanoseconds(-1);
  return std::min<Nanoseconds>(cpuLimit_, std::chrono::seconds(now.tv_sec) + Nanoseconds(now.tv_nsec));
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
  ::kill(pid_, SIGKILL);
}

void CodeReaderProcess::end() {
  if (pid_ < 0) return;
  ::kill(pid_, SIGKILL);  // nothing if it has exited already: it stays until it is reaped
  cpuUsed_ = std::max(cpuUsed_, readCpu());
  const std::int64_t atStop = cpuAtStop_.load();
  if (atStop >= 0) cpuAfterStop_ = std::max(Nanoseconds(0), cpuUsed_ - Nanoseconds(atStop));
  int status = 0;
  rusage usage{};
  if (::wait4(pid_, &status, WNOHANG, &usage) == pid_) {
    cpuUsed_ = std::max(cpuUsed_, std::min<Nanoseconds>(cpuLimit_, timeOf(usage.ru_utime) + timeOf(usage.ru_stime)));
  } else {
    reapWhenGone(pid_);
  }
  ::close(input_);
  input_ = -1;
  pid_ = -1;
}

// A killed process takes a while to go (the kernel takes down its copy of this program's
// memory: a tenth of a second for a large picture's): it is reaped by a thread of its own, so
// the work that ended it is free at once.
void CodeReaderProcess::reapWhenGone(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace kit
