#pragma once
// The one main loop. Everything runs on it: input, timers, animations and the network
// client's callbacks. Nothing here starts a thread; a worker thread of someone else's hands
// its results back with postFromAnyThread, the only member that may be called off the loop.
// What other threads hand over is taken only up to kHandedBackBudgetSeconds a turn (at least
// one task), the rest on the next turns, so many answers arriving at once never keep the host
// from drawing a frame between them.
//
// Timers run on Clock time (manual in tests) unless scheduled on the monotonic base, which
// is for machinery that must follow real time, like a library's socket time-outs.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kit {

class RunLoop {
 public:
  using Task = std::function<void()>;
  using TimerId = std::uint64_t;
  using WatchId = std::uint64_t;
  enum class TimeBase { Clock, Monotonic };
  struct FdEvents {
    bool readable = false;
    bool writable = false;
    bool error = false;
  };
  using FdHandler = std::function<void(FdEvents)>;

  static RunLoop& main();

  // The most time a turn gives to tasks handed over from other threads before it leaves the
  // rest for the next turn.
  static constexpr double kHandedBackBudgetSeconds = 0.004;

  RunLoop();
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // Runs `task` on the next turn of the loop, after what is already posted.
  void post(Task task);
  // The same from any thread: the task runs on the loop's own thread, and a loop waiting
  // for descriptors or timers wakes at once to run it; in order with the others handed over,
  // on this turn or, past the turn's budget for them, a later one.
  void postFromAnyThread(Task task);
  // Wakes a waiting loop from any thread, or from a signal handler, without giving it work
  // (its turn ends early).
  void wake();

  // Runs `task` once, `delaySeconds` from now on the chosen time base.
  TimerId schedule(double delaySeconds, Task task, TimeBase base = TimeBase::Clock);
  void cancel(TimerId id);
  bool isScheduled(TimerId id) const;

  // Calls `handler` whenever `fd` is ready for what is asked.
  WatchId watch(int fd, bool forRead, bool forWrite, FdHandler handler);
  void changeWatch(WatchId id, bool forRead, bool forWrite);
  void unwatch(WatchId id);

  // One turn: posted tasks, due timers, then a poll of the watched descriptors that waits
  // at most `maxWaitSeconds` of real time when nothing else is ready.
  void runOnce(double maxWaitSeconds = 0);
  // Turns the loop until `done` answers true or `timeoutSeconds` of real time pass.
  // Answers whether `done` came true.
  bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 10);
  // Turns the loop for `seconds` of real time.
  void runFor(double seconds);
  // Turns the loop until stop() is called.
  void run();
  void stop();

  // Manual clock only: moves time on by `seconds`, firing each due timer at its own time
  // and running what it posts, so repeating timers tick exactly as often as they should.
  void advance(double seconds);

  // Drops every task, timer and watch (between tests).
  void reset();

  std::size_t pendingTaskCount() const { return tasks_.size() + handedBack_.size(); }
  std::size_t timerCount() const { return timers_.size(); }

 private:
  struct TimerEntry {
    TimerId id;
    TimeBase base;
    Task task;
  };
  struct Watch {
    int fd;
    bool forRead;
    bool forWrite;
    std::shared_ptr<FdHandler> handler;
  };
  using TimerKey = std::pair<double, std::uint64_t>;  // due time, sequence

  bool runPostedTasks();  // answers whether any ran
  bool runHandedBack();   // within the turn's budget; answers whether any ran
  bool fireDueTimers();   // answers whether any fired
  bool fireEarliestDue(TimeBase base, double now);
  double secondsUntilNextTimer() const;
  void pollDescriptors(double waitSeconds);
  void takeForeignTasks();
  void drainWakeDescriptor();
  static double nowFor(TimeBase base);

  std::vector<Task> tasks_;
  std::deque<Task> handedBack_;  // taken from foreignTasks_, not yet run
  std::map<TimerKey, TimerEntry> timers_;
  std::map<TimerId, TimerKey> timerKeys_;
  std::map<WatchId, Watch> watches_;
  std::uint64_t nextId_ = 1;
  bool stopped_ = false;

  std::mutex foreignMutex_;
  std::vector<Task> foreignTasks_;  // guarded by foreignMutex_
  int wakeFd_ = -1;                 // an eventfd that other threads write to wake the poll
};

}  // namespace kit
