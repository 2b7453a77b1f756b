// Start-up against the floor, in one run on one core: how long `lanzhi --screenshot` of the
// welcome screen takes from start to PNG written (the process's whole life), how many shared
// libraries it has mapped when it ends, and its peak memory, each beside the same figure for
// the floor program (a Cairo/Pango program drawing one line into a PNG).
//
//   bench_startup [--runs N] [--cpu C] [--libraries] FLOOR_PROGRAM LANZHI_PROGRAM
//
// Runs alternate (floor, app, floor, app, ...) after one warm-up each, so both see the same
// load; times and memory are medians. The app runs with an empty data folder of its own and no
// settings file. --libraries lists the libraries each maps.
#include <sched.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

struct StartupRun {
  double milliseconds = 0;
  double cpuMilliseconds = 0;  // user and system time: what a loaded machine's waits leave out
  double peakMiB = 0;
  bool succeeded = false;
};

struct StartupProgram {
  std::string label;
  std::vector<std::string> argv;
  std::vector<StartupRun> runs;
  std::set<std::string> libraries;
};

[[noreturn]] void startupExecute(const std::vector<std::string>& argv) {
  const int quiet = ::open("/dev/null", O_WRONLY);
  ::dup2(quiet, STDOUT_FILENO);
  ::dup2(quiet, STDERR_FILENO);
  std::vector<char*> args;
  for (const auto& argument : argv) args.push_back(const_cast<char*>(argument.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  std::_Exit(127);
}

// The shared objects mapped by the process `pid`, read while it is stopped on its way out.
std::set<std::string> startupMappedLibraries(pid_t pid) {
  static const std::regex sharedObject(R"(\.so(\.[0-9]+)*$)");
  std::set<std::string> found;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    if (std::regex_search(path, sharedObject)) found.insert(path);
  }
  return found;
}

StartupRun startupRun(const std::vector<std::string>& argv) {
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) startupExecute(argv);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const auto ended = std::chrono::steady_clock::now();
  StartupRun run;
  run.milliseconds = std::chrono::duration<double, std::milli>(ended - started).count();
  run.peakMiB = usage.ru_maxrss / 1024.0;
  auto toMilliseconds = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  run.cpuMilliseconds = toMilliseconds(usage.ru_utime) + toMilliseconds(usage.ru_stime);
  run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// Runs the program once under ptrace, stopping it as it exits to read what it has mapped.
std::set<std::string> startupLibrariesAtExit(const std::vector<std::string>& argv) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    startupExecute(argv);
  }
  std::set<std::string> libraries;
  int status = 0;
  ::waitpid(pid, &status, 0);  // stopped at exec
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));
  ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  while (::waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    int signal = WSTOPSIG(status);
    if ((status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      libraries = startupMappedLibraries(pid);
      signal = 0;
    }
    ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
  }
  return libraries;
}

double startupMedian(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <typename Field>
double startupMedianOf(const StartupProgram& program, Field field) {
  std::vector<double> values;
  for (const auto& run : program.runs) values.push_back(run.*field);
  return startupMedian(values);
}

void startupPin(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  if (::sched_setaffinity(0, sizeof set, &set) != 0) std::perror("bench_startup: sched_setaffinity");
}

int startupFirstAllowedCpu() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) return cpu;
  }
  return 0;
}

int startupUsage() {
  std::cerr << "usage: bench_startup [--runs N] [--cpu C] [--libraries] FLOOR_PROGRAM LANZHI_PROGRAM\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  int cpu = startupFirstAllowedCpu();
  bool listLibraries = false;
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (argument == "--cpu" && i + 1 < argc) cpu = std::atoi(argv[++i]);
    else if (argument == "--libraries") listLibraries = true;
    else if (argument.starts_with("--")) return startupUsage();
    else programs.push_back(std::filesystem::absolute(argument).string());
  }
  if (programs.size() != 2) return startupUsage();

  const auto scratch = std::filesystem::temp_directory_path() / ("bench_startup." + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch / "data");
  ::setenv("LANZHI_DATA_DIR", (scratch / "data").c_str(), 1);
  ::setenv("LANZHI_SETTINGS", (scratch / "no-settings.json").c_str(), 1);
  startupPin(cpu);

  StartupProgram floor{"floor", {programs[0], (scratch / "floor.png").string()}, {}, {}};
  StartupProgram app{"lanzhi", {programs[1], "--screenshot", (scratch / "lanzhi.png").string(), "--after", "0"}, {}, {}};
  for (auto* program : {&floor, &app}) {
    program->libraries = startupLibrariesAtExit(program->argv);
    startupRun(program->argv);  // warm-up: files in the page cache, fonts cached
  }
  for (int i = 0; i < runs; ++i) {
    for (auto* program : {&floor, &app}) program->runs.push_back(startupRun(program->argv));
  }
  std::filesystem::remove_all(scratch);

  std::printf("start-up on cpu %d, %d runs each (medians)\n", cpu, runs);
  std::printf("%-8s %12s %12s %14s %16s\n", "program", "start-to-PNG", "CPU time", "peak RSS", "shared libraries");
  for (const auto* program : {&floor, &app}) {
    const auto failed = std::count_if(program->runs.begin(), program->runs.end(), [](auto& r) { return !r.succeeded; });
    std::printf("%-8s %9.1f ms %9.1f ms %10.1f MiB %16zu%s\n", program->label.c_str(),
                startupMedianOf(*program, &StartupRun::milliseconds),
                startupMedianOf(*program, &StartupRun::cpuMilliseconds), startupMedianOf(*program, &StartupRun::peakMiB),
                program->libraries.size(), failed ? "  (some runs failed)" : "");
  }
  const double floorTime = startupMedianOf(floor, &StartupRun::milliseconds);
  if (floorTime > 0) {
    std::printf("lanzhi / floor: %.2fx start-to-PNG (target 1.5x), %.2fx CPU time; libraries %zu (target 50), "
                "peak %.1f MiB (target 30)\n",
                startupMedianOf(app, &StartupRun::milliseconds) / floorTime,
                startupMedianOf(app, &StartupRun::cpuMilliseconds) / startupMedianOf(floor, &StartupRun::cpuMilliseconds),
                app.libraries.size(), startupMedianOf(app, &StartupRun::peakMiB));
  }
  if (listLibraries) {
    for (const auto* program : {&floor, &app}) {
      std::printf("\n%s maps:\n", program->label.c_str());
      for (const auto& library : program->libraries) std::printf("  %s\n", library.c_str());
    }
  }
  return 0;
}
