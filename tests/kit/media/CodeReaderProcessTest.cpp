#include "kit/media/CodeReaderProcess.h"

#include "kit/media/PictureMemory.h"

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

// A request to the stand-in reader: each step's picture is a command (see fake_code_reader.cpp).
class Commands {
 public:
  explicit Commands(const std::vector<std::string>& commands) : memory_(bytesOf(commands)) {
    for (const auto& command : commands) {
      const auto offset = memory_.add(reinterpret_cast<const std::uint8_t*>(command.data()),
                                      static_cast<int>(command.size()), 1);
      CodeReaderProcess::Step step;
      step.offset = offset.value_or(0);
      step.width = static_cast<int>(command.size());
      step.height = 1;
      step.rowBytes = step.width;
      steps_.push_back(step);
    }
  }
  std::vector<CodeReaderProcess::Step>& steps() { return steps_; }
  // The stand-in reader started (or a kept one) on these commands.
  std::unique_ptr<CodeReaderProcess> send(CodeReaderProcess::Nanoseconds cpuLimit = kit::WorkBudget::kUnlimited,
                                          CodeReaderProcess::Nanoseconds mostIdle = CodeReaderProcess::kMostIdle) {
    return std::make_unique<CodeReaderProcess>(memory_.seal(), steps_, cpuLimit, mostIdle, LANZHI_FAKE_CODE_READER);
  }

 private:
  static std::size_t bytesOf(const std::vector<std::string>& commands) {
    std::size_t bytes = 0;
    for (const auto& command : commands) bytes += command.size();
    return bytes;
  }
  kit::PictureMemory memory_;
  std::vector<CodeReaderProcess::Step> steps_;
};

std::string textOfOnlyCode(const std::optional<std::vector<CodeReaderProcess::Code>>& codes) {
  return codes && codes->size() == 1 ? codes->front().text : "(not one code)";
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

// Every process of ours has ended, the kept ones ended first (one still reading would hold
// this for ever).
bool noProcessLeft() {
  CodeReaderProcess::endKeptProcesses();
  for (const pid_t child : ourChildren()) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  return ourChildren().empty();
}

TEST(CodeReaderProcessTest, EachStepsCodesComeBackInOrderAndADeadProcessGivesNoCodes) {
  const std::string longText(300000, 'x');  // more than the socket holds at once
  {
    kit::WorkBudget budget;
    Commands commands({"say:first\n岚芷", "nothing", "say:" + longText});
    const auto reader = commands.send();
    const auto first = reader->next(budget);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 2u);
    EXPECT_EQ(first->at(0).text, "first");
    EXPECT_EQ(first->at(0).corners, (std::array<int, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(first->at(1).text, "岚芷");
    const auto second = reader->next(budget);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->empty());
    EXPECT_EQ(textOfOnlyCode(reader->next(budget)), longText);
    EXPECT_EQ(reader->next(budget)->size(), 0u) << "past its steps";
  }
  EXPECT_TRUE(noProcessLeft());
  {
    SCOPED_TRACE("the process dies in its second step");
    kit::WorkBudget budget;
    Commands commands({"say:before", "die", "say:never"});
    const auto reader = commands.send();
    EXPECT_EQ(textOfOnlyCode(reader->next(budget)), "before");
    EXPECT_TRUE(reader->next(budget)->empty());
    EXPECT_TRUE(reader->next(budget)->empty());
  }
  EXPECT_TRUE(noProcessLeft());
}

// What the process does with what it is handed: a step beyond the memory gives no codes and
// the steps after it go on; without its program, or without memory, every step gives none.
TEST(CodeReaderProcessTest, AStepBeyondItsMemoryOrAMissingProgramGivesNoCodes) {
  kit::WorkBudget budget;
  {
    Commands commands({"say:inside", "say:beyond", "say:after"});
    commands.steps()[1].offset = 1u << 20;
    const auto reader = commands.send();
    EXPECT_EQ(textOfOnlyCode(reader->next(budget)), "inside");
    EXPECT_TRUE(reader->next(budget)->empty());
    EXPECT_EQ(textOfOnlyCode(reader->next(budget)), "after");
  }
  {
    Commands commands({"say:never"});
    CodeReaderProcess reader(-1, commands.steps(), kit::WorkBudget::kUnlimited, CodeReaderProcess::kMostIdle,
                             LANZHI_FAKE_CODE_READER);
    EXPECT_TRUE(reader.next(budget)->empty());
  }
  {
    kit::PictureMemory memory(4);
    CodeReaderProcess reader(memory.seal(), Commands({"none"}).steps(), kit::WorkBudget::kUnlimited,
                             CodeReaderProcess::kMostIdle, "/nonexistent/lanzhi-code-reader");
    EXPECT_TRUE(reader.next(budget)->empty());
  }
  EXPECT_TRUE(noProcessLeft());
}

// A process that answered its whole request takes the next one; one ended by its budget is not
// kept, and the next request starts a process afresh.
TEST(CodeReaderProcessTest, AProcessThatAnsweredItsRequestIsKeptForTheNext) {
  ASSERT_TRUE(noProcessLeft());
  kit::WorkBudget budget;
  const auto pidOfARequest = [&](const std::vector<std::string>& before) {
    auto all = before;
    all.push_back("pid");
    Commands commands(all);
    const auto reader = commands.send();
    for (std::size_t i = 0; i < before.size(); ++i) reader->next(budget);
    return textOfOnlyCode(reader->next(budget));
  };
  const std::string first = pidOfARequest({});
  EXPECT_EQ(pidOfARequest({"nothing"}), first);
  {
    Commands commands({"pid", "spin"});
    kit::WorkBudget short_({}, 20ms);
    const auto reader = commands.send(short_.left());
    EXPECT_EQ(textOfOnlyCode(reader->next(short_)), first);
    EXPECT_FALSE(reader->next(short_));
  }
  EXPECT_NE(pidOfARequest({}), first);
  {
    SCOPED_TRACE("a request whose answers are not all taken leaves the process busy");
    Commands commands({"pid", "spin"});
    const std::string busy = textOfOnlyCode(commands.send()->next(budget));
    EXPECT_NE(pidOfARequest({}), busy);
  }
  EXPECT_TRUE(noProcessLeft());
}

// The process's processor time is the work's: a step that never ends stops at the budget's
// limit, within a look or two.
TEST(CodeReaderProcessTest, TheProcessorTimeOfTheProcessIsChargedToTheBudget) {
  constexpr auto kLimit = 60ms;
  kit::WorkBudget budget({}, kLimit);
  {
    Commands commands({"spin"});
    const auto reader = commands.send(budget.left());
    EXPECT_FALSE(reader->next(budget));
    EXPECT_FALSE(reader->next(budget)) << "nothing after the end";
    EXPECT_GT(reader->cpuUsed(), 0ms);
    EXPECT_LT(reader->cpuUsed(), kLimit + 50ms);
  }
  EXPECT_EQ(budget.look(), kit::WorkBudget::Verdict::Spent);
  EXPECT_TRUE(noProcessLeft());
}

// The processor time this program's ended processes used computing (their user time: the
// kernel's taking down of a dead process's memory, charged to it as system time, is left out).
std::chrono::microseconds childrenUserTime() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return std::chrono::seconds(usage.ru_utime.tv_sec) + std::chrono::microseconds(usage.ru_utime.tv_usec);
}

// The process ends itself once it has used what the budget had left, with no thread of this
// program looking at it (as a worker held from running on a busy machine): a step that never
// ends computes past the limit for no more than a tick of the kernel's clock, not for as long
// as the worker is held, and the wait then ends with the budget spent.
TEST(CodeReaderProcessTest, TheProcessEndsAtItsLimitWhileNoOneWaitsForIt) {
  constexpr auto kLimit = 30ms;
  ASSERT_TRUE(noProcessLeft());
  // What a process of the stand-in takes to start and answer, which is not its step's.
  auto before = childrenUserTime();
  {
    kit::WorkBudget budget;
    Commands commands({"nothing"});
    commands.send()->next(budget);
  }
  ASSERT_TRUE(noProcessLeft());
  const auto startUp = childrenUserTime() - before;
  before = childrenUserTime();
  kit::WorkBudget budget({}, kLimit);
  {
    Commands commands({"spin"});
    const auto reader = commands.send(budget.left());
    std::this_thread::sleep_for(400ms);  // the worker held: the step would run all along
    EXPECT_FALSE(reader->next(budget));
  }
  EXPECT_EQ(budget.look(), kit::WorkBudget::Verdict::Spent);
  EXPECT_TRUE(noProcessLeft());
  const auto computed = childrenUserTime() - before;
  // A tick of the kernel's clock past the limit, and room for the start-up of a process on a
  // busy machine, which varies from one to the next; the step alone would run all 400 ms.
  EXPECT_LT(computed, kLimit + 50ms + 2 * startUp) << "start-up " << startUp.count() << " us";
}

// A stop asked from another thread while a step runs ends the process's processor time at
// once, and the wait with it.
TEST(CodeReaderProcessTest, AStopWhileAStepRunsKillsTheProcessAtOnce) {
  const auto begun = std::filesystem::temp_directory_path() / ("reader-begun-" + std::to_string(::getpid()));
  std::filesystem::remove(begun);
  std::stop_source stop;
  kit::WorkBudget budget(stop.get_token());
  {
    Commands commands({"spin-after:" + begun.string()});
    const auto reader = commands.send();
    std::thread asker([&] {
      while (!std::filesystem::exists(begun)) std::this_thread::sleep_for(1ms);
      stop.request_stop();
    });
    EXPECT_FALSE(reader->next(budget));
    asker.join();
    EXPECT_LT(reader->cpuAfterStop(), 20ms);
  }
  EXPECT_EQ(budget.look(), kit::WorkBudget::Verdict::Stopped);
  EXPECT_TRUE(noProcessLeft());
  std::filesystem::remove(begun);
}

// A process that waits for ever without using the processor is taken for hung once it has
// idled its limit: its steps give no codes and the work goes on without it, with or without a
// budget.
TEST(CodeReaderProcessTest, AProcessThatIdlesItsLimitIsEndedAndGivesNoCodes) {
  {
    kit::WorkBudget budget;
    Commands commands({"pause", "say:never"});
    const auto reader = commands.send(kit::WorkBudget::kUnlimited, 50ms);
    const auto first = reader->next(budget);
    ASSERT_TRUE(first) << "a hung process is no reason to end the work";
    EXPECT_TRUE(first->empty());
    const auto second = reader->next(budget);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->empty());
  }
  EXPECT_TRUE(noProcessLeft());
}

// The process is a program started afresh: whatever other threads of this program hold when
// it starts (the allocator's locks among them), it allocates freely.
TEST(CodeReaderProcessTest, AProcessStartsSoundWhateverOtherThreadsAreDoing) {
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
  for (int start = 0; start < 20; ++start) {
    kit::WorkBudget budget;
    Commands commands({"allocate"});
    if (textOfOnlyCode(commands.send()->next(budget)) == "allocated") ++read;
    CodeReaderProcess::endKeptProcesses();
  }
  done.store(true);
  for (auto& thread : allocating) thread.join();
  EXPECT_EQ(read, 20);
  EXPECT_TRUE(noProcessLeft());
}

}  // namespace
