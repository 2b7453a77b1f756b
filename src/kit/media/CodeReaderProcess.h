#pragma once
// Calls of the code reader made in a process of its own, the reader's program
// (lanzhi-code-reader, beside this one), so that work that reads codes ends when it is asked to
// even while a call runs: one call cannot look at a stop, and on a picture full of finder-like
// squares it may run for most of a minute. The process is a program started afresh, never a
// copy of this one: it holds none of the locks this program's threads held, and reads only the
// pictures it is handed (a sealed PictureMemory, which it maps whole at once).
//
// Each object is one request: its steps run one after another in the process, which hands back
// each one's codes; the work waits for them, looking at its budget every few milliseconds, and
// counts the process's processor time as its own. When the budget ends the work (a stop, its
// time spent), the process is killed at once (a stop kills it from the thread that asks for
// it) and reaped, by a thread of its own while it goes. The process also ends itself once it
// has used the processor time the work had left when the request was made, however late the
// waiting thread gets to run on a busy machine, and as soon as this program is gone.
//
// A process that ends before it has answered every step, neither by the budget nor taken for
// hung (killed from outside, or a kept one that ended as its request came), is replaced by a
// new one for the steps left; a new one that ends so too gives no codes for them. Steps given
// no codes because no process read them are told apart (couldNotRead()) from steps read that
// showed none.
//
// Processes are ended and reaped through pidfds only (pidfd_open, pidfd_send_signal,
// waitid(P_PIDFD): Linux 5.4), so that neither reaches a process that took a reader's id
// later. On a kernel without them no process is started: that is said once on the error
// stream, and every step gives no codes, unread.
//
// A process that answered its whole request is kept for the next one (it keeps the memory the
// reader took, ready) until it ends itself after a while without one; it is reaped when it
// ends, its end watched on the main run loop.
#include "kit/foundation/WorkBudget.h"
#include "kit/media/CodeReaderMessages.h"

#include <sys/types.h>
#include <time.h>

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
  using Code = CodeReaderMessages::Code;
  using Step = CodeReaderMessages::Step;

  // How often a wait looks at the budget, and so how late a budget's end is seen at worst.
  static constexpr auto kLookEvery = std::chrono::milliseconds(2);

  // How long the process may go without using any processor time before it is taken for
  // hung and ended, its steps giving no codes.
  static constexpr auto kMostIdle = std::chrono::seconds(5);

  // Sends `steps` on the pictures of `memory` (sealed by then) to a process of `program`, kept
  // from an earlier request or started for it, to use at most `cpuLimit` of processor time
  // (what the work's budget has left, WorkBudget::left()). With no process (no memory, the
  // program is missing or cannot start, a kernel without pidfds) every step gives no codes,
  // unread. The object holds a descriptor of its own for `memory`, to hand to a process that
  // replaces one.
  CodeReaderProcess(int memory, std::vector<Step> steps, Nanoseconds cpuLimit = WorkBudget::kUnlimited,
                    Nanoseconds mostIdle = kMostIdle, const std::string& program = readerProgram());
  ~CodeReaderProcess();  // keeps the process if it answered every step, else kills and reaps it
  CodeReaderProcess(const CodeReaderProcess&) = delete;
  CodeReaderProcess& operator=(const CodeReaderProcess&) = delete;

  // The codes of the next step, or nothing when `budget` ended the wait (the process is gone
  // then, and every later call gives nothing too). The process's processor time is charged
  // to the budget as it is used.
  std::optional<std::vector<Code>> next(WorkBudget& budget);

  // Whether a step was given no codes because no process read it: none could be started, one
  // ended before answering and could not be replaced, or one was taken for hung.
  bool couldNotRead() const { return couldNotRead_; }

  // The processor time the process used for this request, as far as it was read (at most its limit).
  Nanoseconds cpuUsed() const { return cpuUsed_; }
  // Of that, what it used after the work's stop was asked (zero if none was): how long a stop
  // takes to end the reading, in the reader's own time.
  Nanoseconds cpuAfterStop() const { return cpuAfterStop_; }

  // The reader's program: lanzhi-code-reader in the program's folder or its modules' folder.
  static std::string readerProgram();
  // Ends the processes kept for later requests, and waits until they are gone.
  static void endKeptProcesses();

  // For tests: stands in for the kernel's pidfd_open until it is destroyed (one failing with
  // ENOSYS makes a kernel without pidfds). What the kernel offers is found afresh under it and
  // after it, as at a program's start.
  using PidfdOpen = std::function<int(pid_t pid, unsigned flags)>;
  class PidfdOpenForTesting {
   public:
    explicit PidfdOpenForTesting(PidfdOpen open);
    ~PidfdOpenForTesting();
    PidfdOpenForTesting(const PidfdOpenForTesting&) = delete;
    PidfdOpenForTesting& operator=(const PidfdOpenForTesting&) = delete;
  };

  // A running process of the reader's program and the socket to it.
  struct Reader {
    pid_t pid = -1;
    int pidfd = -1;  // signals and waits through it never reach a process that took its id later
    int socket = -1;
    std::string program;
    std::uint64_t serial = 0;  // which process of this program's it is
    bool kept = false;         // kept from an earlier request
    bool watched = false;      // its end is watched on the main run loop
  };

 private:
  enum class Wait { Step, NoMoreSteps, NoReader, Gone, Hung, BudgetEnded };

  bool startReading(bool keptFirst);
  bool sendTo(const Reader& reader);
  bool replaceGone();
  bool endedAtItsLimit(WorkBudget& budget) const;
  Wait waitForStep(WorkBudget& budget);
  void readAvailable();
  bool hasExited() const;
  Nanoseconds readCpu() const;
  void chargeCpu(WorkBudget& budget);
  void killOnStop();
  void end();
  std::vector<Code> unread();

  Nanoseconds cpuLimit_;
  Nanoseconds mostIdle_;
  std::string program_;
  int memory_ = -1;
  std::vector<Step> steps_;
  std::size_t stepsAnswered_ = 0;
  bool replaced_ = false;  // a new process took the place of one that ended
  Reader reader_;
  clockid_t cpuClock_{};
  Nanoseconds cpuAtRequest_{0};
  Nanoseconds cpuOfEarlier_{0};  // what processes this one replaced used
  bool budgetEnded_ = false;
  bool couldNotRead_ = false;
  bool noMoreOutput_ = false;  // the socket closed or the process exited: what is read is all
  std::string received_;       // what the process wrote that is not yet a whole answer
  std::deque<std::vector<Code>> answers_;  // the steps' codes received and not yet taken
  Nanoseconds cpuUsed_{0};
  Nanoseconds cpuAfterStop_{0};
  std::atomic<std::int64_t> cpuAtStop_{-1};
};

}  // namespace kit
