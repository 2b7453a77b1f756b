#pragma once
// Calls of the code reader made in a process of their own, so that work that reads codes ends
// when it is asked to even while a call runs: one call cannot look at a stop, and on a picture
// full of finder-like squares it may run for most of a minute.
//
// The process is a fork of this one, so it reads the pictures in memory as they were at its
// start without a copy (though each page it reads the first time costs it dearly on a virtual
// machine, some 6 us: give its steps only what they read). Large blocks it frees stay in its
// heap for its next steps (MemoryPages::keepFreedMemory), so a step that makes its memory
// ready at once (MemoryPages::prepareHeap) makes it ready for the steps after it too. It runs its steps one after another and hands back each one's codes
// over a pipe; the work waits for them, looking at its budget every few milliseconds, and
// counts the process's processor time as its own. When the budget ends the work (a stop, its
// time spent), the process is killed at once (a stop kills it from the thread that asks for
// it) and reaped, by a thread of its own while it goes. The process also ends itself once it
// has used the processor time its work had left when it started, however late the waiting
// thread gets to run on a busy machine. A process that dies gives no codes for the steps it
// did not finish.
#include "kit/foundation/WorkBudget.h"

#include <sys/types.h>
#include <time.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class CodeReaderProcess {
 public:
  using Nanoseconds = std::chrono::nanoseconds;

  // A code as the reader gives it: its kind (a kit::CodeType), its text and its corners (x, y
  // pairs) in the pixels of the step's picture.
  struct Code {
    int type = 0;
    std::string text;
    std::array<int, 8> corners{};
  };
  // One call of the reader, run in the process.
  using Step = std::function<std::vector<Code>()>;

  // How often a wait looks at the budget, and so how late a budget's end is seen at worst.
  static constexpr auto kLookEvery = std::chrono::milliseconds(2);

  // How long the process may go without using any processor time before it is taken for
  // hung and ended, its steps giving no codes: a fork made while another thread held a lock
  // the process then needs never gets it.
  static constexpr auto kMostIdle = std::chrono::seconds(5);

  // Starts the process on `steps`, to use at most `cpuLimit` of processor time (what the
  // work's budget has left, WorkBudget::left()); with no process (fork refused) every step
  // gives no codes.
  explicit CodeReaderProcess(std::vector<Step> steps, Nanoseconds cpuLimit = WorkBudget::kUnlimited,
                             Nanoseconds mostIdle = kMostIdle);
  ~CodeReaderProcess();  // kills the process if it still runs, and reaps it
  CodeReaderProcess(const CodeReaderProcess&) = delete;
  CodeReaderProcess& operator=(const CodeReaderProcess&) = delete;

  // The codes of the next step, or nothing when `budget` ended the wait (the process is gone
  // then, and every later call gives nothing too). The process's processor time is charged
  // to the budget as it is used.
  std::optional<std::vector<Code>> next(WorkBudget& budget);

  // The processor time the process used, as far as it was read (at most its limit).
  Nanoseconds cpuUsed() const { return cpuUsed_; }
  // Of that, what it used after the work's stop was asked (zero if none was): how long a stop
  // takes to end the reading, in the reader's own time.
  Nanoseconds cpuAfterStop() const { return cpuAfterStop_; }

 private:
  enum class Wait { Step, NoMoreSteps, Hung, BudgetEnded };

  [[noreturn]] static void runSteps(const std::vector<Step>& steps, int output);
  bool endedAtItsLimit(WorkBudget& budget) const;
  Wait waitForStep(WorkBudget& budget);
  void readAvailable();
  void parseSteps();
  bool hasExited() const;
  Nanoseconds readCpu() const;
  void chargeCpu(WorkBudget& budget);
  void killOnStop();
  void end();
  static void reapWhenGone(pid_t pid);

  Nanoseconds cpuLimit_;
  Nanoseconds mostIdle_;
  pid_t pid_ = -1;
  clockid_t cpuClock_{};
  int input_ = -1;
  bool budgetEnded_ = false;
  bool noMoreOutput_ = false;  // the pipe closed or the process exited: what is read is all
  std::string received_;                  // what the process wrote that is not yet a whole step
  std::deque<std::vector<Code>> steps_;  // the steps' codes received and not yet taken
  Nanoseconds cpuUsed_{0};
  Nanoseconds cpuAfterStop_{0};
  std::atomic<std::int64_t> cpuAtStop_{-1};
};

}  // namespace kit
