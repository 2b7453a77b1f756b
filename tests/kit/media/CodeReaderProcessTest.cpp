#include "kit/media/CodeReaderProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using kit::CodeReaderProcess;
using namespace std::chrono_literals;

CodeReaderProcess::Code codeSaying(const std::string& text) { return {0, text, {1, 2, 3, 4, 5, 6, 7, 8}}; }

// A step that never ends, as a call of the reader on a picture full of finder-like squares;
// it says it has begun by writing a byte to `begun` (when one is given).
CodeReaderProcess::Step endlessStep(int begun = -1) {
  return [begun]() -> std::vector<CodeReaderProcess::Code> {
    if (begun >= 0) (void)::write(begun, "b", 1);
    volatile unsigned long spin = 0;
    for (;;) spin = spin + 1;
  };
}

// The processes this program started, ended or not, but the symbolizer a sanitized build
// starts to name the frames of a report and keeps to the end.
std::vector<pid_t> ourChildren() {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (name) state ppid ...: the name may hold spaces and brackets, the last ')' ends it.
    const auto nameEnd = line.rfind(')');
    const auto nameStart = line.find('(');
    if (nameEnd == std::string::npos || nameStart == std::string::npos) continue;
    std::istringstream rest(line.substr(nameEnd + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    const std::string name = line.substr(nameStart + 1, nameEnd - nameStart - 1);
    if (parent == ::getpid() && name.find("symbolizer") == std::string::npos) {
      children.push_back(static_cast<pid_t>(std::stoi(line)));
    }
  }
  return children;
}

// Every process of ours has ended (one still reading would hold this for ever).
bool noProcessLeft() {
  for (const pid_t child : ourChildren()) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  return ourChildren().empty();
}

TEST(CodeReaderProcessTest, EachStepsCodesComeBackInOrderAndADeadProcessGivesNoCodes) {
  const std::string longText(20000, 'x');  // more than a pipe holds at once with the rest
  {
    kit::WorkBudget budget;
    CodeReaderProcess reader({
        [] { return std::vector<CodeReaderProcess::Code>{codeSaying("first"), codeSaying("岚芷")}; },
        [] { return std::vector<CodeReaderProcess::Code>{}; },
        [&] { return std::vector<CodeReaderProcess::Code>{codeSaying(longText)}; },
    });
    const auto first = reader.next(budget);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 2u);
    EXPECT_EQ(first->at(0).text, "first");
    EXPECT_EQ(first->at(0).corners, (std::array<int, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(first->at(1).text, "岚芷");
    const auto second = reader.next(budget);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->empty());
    const auto third = reader.next(budget);
    ASSERT_TRUE(third && third->size() == 1);
    EXPECT_EQ(third->at(0).text, longText);
    EXPECT_EQ(reader.next(budget)->size(), 0u) << "past its steps";
  }
  EXPECT_TRUE(noProcessLeft());
  {
    SCOPED_TRACE("the process dies in its second step");
    kit::WorkBudget budget;
    CodeReaderProcess reader({
        [] { return std::vector<CodeReaderProcess::Code>{codeSaying("before")}; },
        []() -> std::vector<CodeReaderProcess::Code> { ::raise(SIGKILL); return {}; },
        [] { return std::vector<CodeReaderProcess::Code>{codeSaying("never")}; },
    });
    EXPECT_EQ(reader.next(budget)->at(0).text, "before");
    EXPECT_TRUE(reader.next(budget)->empty());
    EXPECT_TRUE(reader.next(budget)->empty());
  }
  EXPECT_TRUE(noProcessLeft());
}

// The process's processor time is the work's: a step that never ends stops at the budget's
// limit (the worker's own time, its fork of the process, counted too), within a look or two.
TEST(CodeReaderProcessTest, TheProcessorTimeOfTheProcessIsChargedToTheBudget) {
  constexpr auto kLimit = 60ms;
  kit::WorkBudget budget({}, kLimit);
  {
    CodeReaderProcess reader({endlessStep()}, budget.left());
    EXPECT_FALSE(reader.next(budget));
    EXPECT_FALSE(reader.next(budget)) << "nothing after the end";
    EXPECT_GT(reader.cpuUsed(), 0ms);
    EXPECT_LT(reader.cpuUsed(), kLimit + 50ms);
  }
  EXPECT_EQ(budget.look(), kit::WorkBudget::Verdict::Spent);
  EXPECT_TRUE(noProcessLeft());
}

// The processor time this program's ended processes used computing (their user time: the
// kernel's taking down of a dead fork's memory, charged to it as system time, is left out).
std::chrono::microseconds childrenUserTime() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return std::chrono::seconds(usage.ru_utime.tv_sec) + std::chrono::microseconds(usage.ru_utime.tv_usec);
}

// The process ends itself once it has used what the budget had left, with no thread of this
// program looking at it (as a worker held from running on a busy machine): a step that never
// ends computes past the limit for no more than a tick of the kernel's clock, and the wait
// then ends with the budget spent.
TEST(CodeReaderProcessTest, TheProcessEndsAtItsLimitWhileNoOneWaitsForIt) {
  constexpr auto kLimit = 30ms;
  ASSERT_TRUE(noProcessLeft());
  const auto before = childrenUserTime();
  kit::WorkBudget budget({}, kLimit);
  {
    CodeReaderProcess reader({endlessStep()}, budget.left());
    std::this_thread::sleep_for(400ms);  // the worker held: the step would run all along
    EXPECT_FALSE(reader.next(budget));
  }
  EXPECT_EQ(budget.look(), kit::WorkBudget::Verdict::Spent);
  EXPECT_TRUE(noProcessLeft());
  const auto computed = childrenUserTime() - before;
  EXPECT_LT(computed, kLimit + 10ms);
}

// A stop asked from another thread while a step runs ends the process's processor time at
// once, and the wait with it.
TEST(CodeReaderProcessTest, AStopWhileAStepRunsKillsTheProcessAtOnce) {
  int begun[2];
  ASSERT_EQ(::pipe(begun), 0);
  std::stop_source stop;
  kit::WorkBudget budget(stop.get_token());
  {
    CodeReaderProcess reader({endlessStep(begun[1])});
    std::thread asker([&] {
      char byte = 0;
      (void)::read(begun[0], &byte, 1);
      stop.request_stop();
    });
    EXPECT_FALSE(reader.next(budget));
    asker.join();
    EXPECT_LT(reader.cpuAfterStop(), 20ms);
  }
  EXPECT_EQ(budget.look(), kit::WorkBudget::Verdict::Stopped);
  EXPECT_TRUE(noProcessLeft());
  ::close(begun[0]);
  ::close(begun[1]);
}

}  // namespace

// A process that waits for ever without using the processor (a lock held at the fork by a
// thread it does not have) is taken for hung once it has idled its limit: its steps give no
// codes and the work goes on without it, with or without a budget.
TEST(CodeReaderProcessTest, AProcessThatIdlesItsLimitIsEndedAndGivesNoCodes) {
  {
    kit::WorkBudget budget;
    CodeReaderProcess reader(
        {[]() -> std::vector<CodeReaderProcess::Code> {
           for (;;) ::pause();
         },
         [] { return std::vector<CodeReaderProcess::Code>{codeSaying("never")}; }},
        kit::WorkBudget::kUnlimited, std::chrono::milliseconds(50));
    const auto first = reader.next(budget);
    ASSERT_TRUE(first) << "a hung process is no reason to end the work";
    EXPECT_TRUE(first->empty());
    const auto second = reader.next(budget);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->empty());
  }
  EXPECT_TRUE(noProcessLeft());
}

// The process allocates as the reader does, while other threads of this program allocate and
// free all the time: whatever they held at the fork, it is free to allocate in the process.
TEST(CodeReaderProcessTest, TheProcessCanAllocateWhateverOtherThreadsWereDoingAtTheFork) {
  std::atomic<bool> done{false};
  std::vector<std::thread> allocating;
  for (int i = 0; i < 3; ++i) {
    allocating.emplace_back([&] {
      while (!done.load()) {
        std::vector<std::unique_ptr<std::string>> many;
        for (int j = 0; j < 64; ++j) many.push_back(std::make_unique<std::string>(100 + j, 'x'));
      }
    });
  }
  int read = 0;
  for (int fork = 0; fork < 60; ++fork) {
    kit::WorkBudget budget;
    CodeReaderProcess reader({[] {
      // What it allocates stays with the process, which ends at once: under the address
      // sanitizer a free may wait on the sanitizer's quarantine, which another thread may have
      // held at the fork, and which no fork of ours can hold for it.
      auto* codes = new std::vector<CodeReaderProcess::Code>();
      for (int j = 0; j < 1000; ++j) codes->push_back(codeSaying(std::string(64, 'c')));
      return std::vector<CodeReaderProcess::Code>(codes->begin(), codes->begin() + 1);
    }});
    const auto codes = reader.next(budget);
    if (codes && codes->size() == 1) ++read;
  }
  done.store(true);
  for (auto& thread : allocating) thread.join();
  EXPECT_EQ(read, 60);
  EXPECT_TRUE(noProcessLeft());
}
