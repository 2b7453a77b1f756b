#include "kit/media/CodeReaderProcess.h"

#include "kit/foundation/RunLoop.h"
#include "kit/media/PictureMemory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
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
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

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
  int memory() { return memory_.seal(); }
  // The stand-in reader started (or a kept one) on these commands.
  std::unique_ptr<CodeReaderProcess> send(CodeReaderProcess::Nanoseconds cpuLimit = kit::WorkBudget::kUnlimited,
                                          CodeReaderProcess::Nanoseconds mostIdle = CodeReaderProcess::kMostIdle) {
    return std::make_unique<CodeReaderProcess>(memory(), steps_, cpuLimit, mostIdle, LANZHI_FAKE_CODE_READER);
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

// A file in the temporary folder that is not there yet, removed at the end.
class ReaderScratchFile {
 public:
  explicit ReaderScratchFile(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove(path_);
  }
  ~ReaderScratchFile() { std::filesystem::remove(path_); }
  ReaderScratchFile(const ReaderScratchFile&) = delete;
  ReaderScratchFile& operator=(const ReaderScratchFile&) = delete;
  std::string path() const { return path_.string(); }
  bool exists() const { return std::filesystem::exists(path_); }

 private:
  std::filesystem::path path_;
};

// What a descriptor of this program names ("pipe:[...]", a file's path).
std::string descriptorName(int descriptor) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error).string();
}

// The stand-in reader started by the test itself, its socket held by the test alone.
struct StartedByHand {
  pid_t pid = -1;
  int pidfd = -1;
  int socket = -1;

  StartedByHand() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    char program[] = LANZHI_FAKE_CODE_READER;
    char* arguments[] = {program, nullptr};
    if (::posix_spawn(&pid, program, &actions, nullptr, arguments, environ) == 0) pidfd = ::pidfd_open(pid, 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    socket = ends[0];
  }
  ~StartedByHand() {
    if (pidfd >= 0) {
      ::pidfd_send_signal(pidfd, SIGKILL, nullptr, 0);
      waitUntilEnded(std::chrono::minutes(1));
      ::close(pidfd);
    }
    if (socket >= 0) ::close(socket);
  }
  StartedByHand(const StartedByHand&) = delete;
  StartedByHand& operator=(const StartedByHand&) = delete;

  // Whether the process ended within `catchAfter` (a catch for an end that never comes); its
  // processor time in all when it did, the process reaped.
  std::optional<std::chrono::microseconds> waitUntilEnded(std::chrono::milliseconds catchAfter) {
    pollfd ended{pidfd, POLLIN, 0};
    if (::poll(&ended, 1, static_cast<int>(catchAfter.count())) != 1) return std::nullopt;
    rusage usage{};
    if (::wait4(pid, nullptr, 0, &usage) != pid) return std::nullopt;
    ::close(pidfd);
    pidfd = -1;
    const auto timeOf = [](const timeval& value) {
      return std::chrono::seconds(value.tv_sec) + std::chrono::microseconds(value.tv_usec);
    };
    return timeOf(usage.ru_utime) + timeOf(usage.ru_stime);
  }

  // One step's codes, read whole from the socket.
  std::vector<CodeReaderProcess::Code> answer() const {
    std::string received;
    std::deque<std::vector<CodeReaderProcess::Code>> answers;
    char buffer[4096];
    while (answers.empty()) {
      const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
      if (got <= 0) return {};
      received.append(buffer, static_cast<std::size_t>(got));
      kit::CodeReaderMessages::takeAnswers(received, answers);
    }
    return answers.front();
  }
};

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

// A process killed from outside is replaced once by a new one, which reads the steps left; a
// kept process that ended itself as its request came is not that once.
TEST(CodeReaderProcessTest, AProcessKilledFromOutsideIsReplacedOnce) {
  ASSERT_TRUE(noProcessLeft());
  kit::WorkBudget budget;
  {
    const ReaderScratchFile killed("reader-killed");
    Commands commands({"say:before", "die-unless:" + killed.path(), "say:after"});
    const auto reader = commands.send();
    EXPECT_EQ(textOfOnlyCode(reader->next(budget)), "before");
    EXPECT_EQ(textOfOnlyCode(reader->next(budget)), "read");
    EXPECT_EQ(textOfOnlyCode(reader->next(budget)), "after");
  }
  {
    SCOPED_TRACE("a kept process ends as its request comes, and the new one is killed once");
    const ReaderScratchFile killed("reader-killed-again");
    Commands({"end-at-next"}).send()->next(budget);
    Commands commands({"die-unless:" + killed.path()});
    EXPECT_EQ(textOfOnlyCode(commands.send()->next(budget)), "read");
  }
  EXPECT_TRUE(noProcessLeft());
}

// The process ends as soon as the program that asked is gone, even in a step that would run
// for ever: its end closes the socket, which is all the process sees of it.
TEST(CodeReaderProcessTest, TheProcessEndsWithTheProgramThatAsked) {
  const ReaderScratchFile begun("reader-spins");
  StartedByHand reader;
  ASSERT_GE(reader.pidfd, 0);
  Commands commands({"spin-after:" + begun.path()});
  kit::CodeReaderMessages::Request request{-1, commands.steps()};
  ASSERT_TRUE(kit::CodeReaderMessages::sendRequest(reader.socket, request, commands.memory()));
  while (!begun.exists()) std::this_thread::sleep_for(1ms);
  clockid_t clock{};
  timespec atClose{};
  ASSERT_EQ(::clock_getcpuclockid(reader.pid, &clock), 0);
  ASSERT_EQ(::clock_gettime(clock, &atClose), 0);
  ::close(reader.socket);
  reader.socket = -1;
  const auto cpu = reader.waitUntilEnded(30s);
  ASSERT_TRUE(cpu) << "the process computes on without its program";
  const auto afterClose =
      *cpu - std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::seconds(atClose.tv_sec) +
                                                                   std::chrono::nanoseconds(atClose.tv_nsec));
  EXPECT_LT(afterClose, 100ms) << afterClose.count() << " us";
}

// The process reads only a memory sealed as it was handed over, and holds no descriptor a
// request brought beyond its memory.
TEST(CodeReaderProcessTest, TheProcessReadsOnlySealedMemoryAndKeepsNoOtherDescriptor) {
  kit::WorkBudget budget;
  const std::string command = "say:sealed";
  {
    const int unsealed = ::memfd_create("unsealed", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    ASSERT_EQ(::write(unsealed, command.data(), command.size()), static_cast<ssize_t>(command.size()));
    Commands commands({command});
    CodeReaderProcess reader(unsealed, commands.steps(), kit::WorkBudget::kUnlimited, CodeReaderProcess::kMostIdle,
                             LANZHI_FAKE_CODE_READER);
    EXPECT_TRUE(reader.next(budget)->empty());
    EXPECT_EQ(textOfOnlyCode(commands.send()->next(budget)), "sealed") << "the same, sealed";
    ::close(unsealed);
  }
  {
    SCOPED_TRACE("a second descriptor sent with the memory");
    StartedByHand reader;
    Commands commands({"descriptors"});
    kit::CodeReaderMessages::Request request{-1, commands.steps()};
    // The request's bytes as they are sent, then sent again with two descriptors.
    int capture[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, capture), 0);
    ASSERT_TRUE(kit::CodeReaderMessages::sendRequest(capture[0], request, commands.memory()));
    ::shutdown(capture[0], SHUT_WR);
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::recv(capture[1], buffer, sizeof buffer, MSG_CMSG_CLOEXEC)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(capture[0]);
    ::close(capture[1]);
    int extra[2];
    ASSERT_EQ(::pipe2(extra, O_CLOEXEC), 0);
    const int sent[2] = {commands.memory(), extra[0]};
    ASSERT_TRUE(kit::CodeReaderMessages::sendWithDescriptors(reader.socket, bytes, sent));
    std::vector<std::string> held;
    for (const auto& code : reader.answer()) held.push_back(code.text);
    EXPECT_NE(std::find(held.begin(), held.end(), descriptorName(commands.memory())), held.end()) << "the memory, read";
    EXPECT_EQ(std::find(held.begin(), held.end(), descriptorName(extra[0])), held.end()) << "the pipe stays open";
    ::close(extra[0]);
    ::close(extra[1]);
  }
  EXPECT_TRUE(noProcessLeft());
}

// A memory file that cannot be sealed (a writable mapping of it stands) is not handed over.
TEST(CodeReaderProcessTest, AMemoryThatCannotBeSealedIsNotHandedOver) {
  kit::PictureMemory memory(4096);
  std::vector<int> ours;  // the memory's descriptor, found by its name
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int descriptor = std::stoi(entry.path().filename().string());
    if (descriptorName(descriptor).find("memfd:lanzhi-pictures") != std::string::npos) ours.push_back(descriptor);
  }
  ASSERT_EQ(ours.size(), 1u);
  const int writable = ::open(("/proc/self/fd/" + std::to_string(ours.front())).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writable, 0);
  void* mapped = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, writable, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  EXPECT_EQ(memory.seal(), -1);
  ::munmap(mapped, 4096);
  ::close(writable);
  EXPECT_EQ(memory.seal(), ours.front());
  EXPECT_EQ(memory.seal(), ours.front()) << "sealed already";
}

// The state of process `pid` in /proc ('Z' for one that ended and is not reaped), or 0 when
// it is gone.
char processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return 0;
  std::istringstream rest(line.substr(line.rfind(')') + 1));
  char state = 0;
  rest >> state;
  return state;
}

// A kept process that ends (by itself after its idle time, or killed) is reaped as it ends,
// from the main run loop, not left a zombie until the next request.
TEST(CodeReaderProcessTest, AKeptProcessThatEndsIsReapedAsItEnds) {
  ASSERT_TRUE(noProcessLeft());
  kit::WorkBudget budget;
  Commands commands({"pid"});
  const pid_t pid = std::stoi(textOfOnlyCode(commands.send()->next(budget)));
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  const auto catchAt = std::chrono::steady_clock::now() + 30s;
  while (processState(pid) != 0 && std::chrono::steady_clock::now() < catchAt) kit::RunLoop::main().runOnce(0.01);
  EXPECT_EQ(processState(pid), 0) << "left in state " << processState(pid);
  EXPECT_TRUE(noProcessLeft());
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

// A step that gives no codes was either read and showed none, or read by no process: the
// request tells which, whatever the steps after it give.
TEST(CodeReaderProcessTest, AStepReadByNoProcessIsToldApartFromOneThatShowedNone) {
  const ReaderScratchFile killed("reader-killed-for-the-table");
  const std::string fake = LANZHI_FAKE_CODE_READER;
  const CodeReaderProcess::Nanoseconds usual = CodeReaderProcess::kMostIdle;
  struct Case {
    const char* name;
    std::vector<std::string> commands;
    bool withMemory;
    std::string program;
    CodeReaderProcess::Nanoseconds mostIdle;
    bool unread;
  };
  const Case cases[] = {
      {"read, nothing shown", {"nothing", "say:after"}, true, fake, usual, false},
      {"killed from outside once, replaced", {"die-unless:" + killed.path(), "say:after"}, true, fake, usual, false},
      {"killed, and its replacement too", {"say:before", "die", "say:never"}, true, fake, usual, true},
      {"taken for hung", {"say:before", "pause"}, true, fake, 50ms, true},
      {"no memory to hand over", {"say:never"}, false, fake, usual, true},
      {"no program to start", {"say:never"}, true, "/nonexistent/lanzhi-code-reader", usual, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::WorkBudget budget;
    Commands commands(c.commands);
    CodeReaderProcess reader(c.withMemory ? commands.memory() : -1, commands.steps(), kit::WorkBudget::kUnlimited,
                             c.mostIdle, c.program);
    for (std::size_t i = 0; i < c.commands.size(); ++i) EXPECT_TRUE(reader.next(budget)) << "step " << i;
    EXPECT_EQ(reader.couldNotRead(), c.unread);
  }
  EXPECT_TRUE(noProcessLeft());
}

// How often the error stream said `text` while `work` ran.
int timesSaid(const std::string& text, const std::function<void()>& work) {
  testing::internal::CaptureStderr();
  work();
  const std::string said = testing::internal::GetCapturedStderr();
  int times = 0;
  for (auto at = said.find(text); at != std::string::npos; at = said.find(text, at + text.size())) ++times;
  return times;
}

// On a kernel without pidfds no process is started or taken from those kept, since none could
// be ended safely: every step is unread, and the kernel's lack is said once, however many
// requests come.
TEST(CodeReaderProcessTest, AKernelWithoutPidfdsIsSaidOnceAndReadsNoStep) {
  ASSERT_TRUE(noProcessLeft());
  kit::WorkBudget budget;
  const std::string kept = textOfOnlyCode(Commands({"pid"}).send()->next(budget));
  const auto children = ourChildren();
  ASSERT_EQ(children, std::vector<pid_t>{std::stoi(kept)});
  const int said = timesSaid("needs Linux 5.4 or later (pidfds)", [&] {
    const CodeReaderProcess::PidfdOpenForTesting noPidfds([](pid_t, unsigned) {
      errno = ENOSYS;
      return -1;
    });
    for (int request = 0; request < 3; ++request) {
      SCOPED_TRACE(request);
      Commands commands({"say:never", "pid"});
      const auto reader = commands.send();
      EXPECT_TRUE(reader->next(budget)->empty());
      EXPECT_TRUE(reader->next(budget)->empty());
      EXPECT_TRUE(reader->couldNotRead());
    }
    EXPECT_EQ(ourChildren(), children) << "a process started";
  });
  EXPECT_EQ(said, 1);
  {
    SCOPED_TRACE("the kernel's own pidfds again");
    Commands commands({"say:read"});
    const auto reader = commands.send();
    EXPECT_EQ(textOfOnlyCode(reader->next(budget)), "read");
    EXPECT_FALSE(reader->couldNotRead());
  }
  EXPECT_TRUE(noProcessLeft());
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
