// The yardstick, swept over drives: a sound file is never much slower than the plain way (one
// thread reading it alone in 64 KB reads). Over drives of a wait of 0, 0.1, 0.5, 1 and 2 s a read
// x a rate of 20 KB/s, 200 KB/s, 5 MB/s and unbounded x neighbours (none; a grid of 28 photos
// whose thumbnails are wanted; 40 files that never answer, wanted; 4 files that drip; 10 taps on
// stuck files; a busy data folder), a photo a person taps (516 KB, 1.35 MB) and a thumbnail in
// view (90 KB) are each measured from the want to the answer, against the plain way on the same
// drive alone, each case on a stand-in drive (tests/support/StandInDrive.h) and the calls' clock
// in a process of its own, so the figures are the same on a loaded machine. A tap is past its
// bound beyond 1.5 x plain + 1 s, a thumbnail beyond 2 x plain; an answer "too slow" is named too.
//
//   bench_drives [--filter REGEX] [--jobs N] [--runs N] [--markdown] [--list]
//   bench_drives --case ID [--reads] one case (what the sweep runs in each process); --reads
//                                    prints every read its drive answered
//
// A case's id is WAIT/RATE/NEIGHBOURS/ITEM, e.g. 2s/unbounded/none/tap-516KB; --filter keeps the
// cases whose id the expression finds (e.g. '^2s/unbounded/' or 'never40/thumb'). Each case runs
// --runs times (3), each in a process of its own, and counts at its worst; the spread of its runs
// shows where the pools' turns depend on the order their threads come back at one moment of
// the calls' clock (two turns ending together), which the clock does not fix.
#include "drives/CaseRun.h"
#include "drives/DriveCase.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

extern char** environ;

namespace {

using lz::bench::CaseOutcome;
using lz::bench::CaseRun;
using lz::bench::DriveCase;

struct Options {
  std::string filter;
  int jobs = 3;
  int runs = 3;
  bool markdown = false;
  bool list = false;
  bool reads = false;
  std::optional<std::string> oneCase;
  double realSecondsPerCase = 900;  // a case's process past this is ended (a fault of the sweep's)
};

// A case under way in a process of its own, its row read from its output.
struct Child {
  std::size_t index;
  pid_t pid;
  int output;
  std::string text;
  std::chrono::steady_clock::time_point began;
};

int runOneCase(const std::string& id, bool logReads) {
  const auto which = DriveCase::ofId(id);
  if (!which) {
    std::fprintf(stderr, "no case %s (--list lists them)\n", id.c_str());
    return 2;
  }
  {
    CaseRun run(*which);
    run.run(
        [](const CaseOutcome& outcome) {
          std::printf("%s\n", outcome.line().c_str());
          std::fflush(stdout);
        },
        logReads);
  }
  std::fflush(stdout);
  // The pools' own ends are not what is measured: a thread the stand-in let go may still be on
  // its way back.
  std::_Exit(0);
}

std::optional<Child> start(std::size_t index, const std::string& id) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  std::string self = "/proc/self/exe";
  std::vector<std::string> words{"bench_drives", "--case", id};
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (failed != 0) {
    ::close(pipeEnds[0]);
    return std::nullopt;
  }
  return Child{index, pid, pipeEnds[0], {}, std::chrono::steady_clock::now()};
}

std::optional<CaseOutcome> rowOf(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (auto outcome = CaseOutcome::ofLine(line)) return outcome;
  }
  return std::nullopt;
}

// A case's runs: the worst (an answer other than the bytes first, then the longest) and how far
// apart their times were.
struct CaseRuns {
  std::vector<CaseOutcome> runs;

  const CaseOutcome& worst() const {
    return *std::max_element(runs.begin(), runs.end(), [](const CaseOutcome& a, const CaseOutcome& b) {
      const bool aFailed = a.answer != CaseOutcome::Answer::Bytes;
      const bool bFailed = b.answer != CaseOutcome::Answer::Bytes;
      return std::tie(aFailed, a.seconds) < std::tie(bFailed, b.seconds);
    });
  }
  double spread() const {
    const auto [least, most] = std::minmax_element(
        runs.begin(), runs.end(), [](const CaseOutcome& a, const CaseOutcome& b) { return a.seconds < b.seconds; });
    return most->seconds - least->seconds;
  }
};

// Every case `runs` times, `jobs` processes at a time; answers their runs by the case's place in
// `cases`.
std::map<std::size_t, CaseRuns> sweep(const std::vector<DriveCase>& cases, const Options& options) {
  std::map<std::size_t, CaseRuns> rows;
  std::vector<Child> running;
  const std::size_t all = cases.size() * static_cast<std::size_t>(options.runs);
  std::size_t next = 0;
  std::size_t ended = 0;
  while (next < all || !running.empty()) {
    while (next < all && running.size() < static_cast<std::size_t>(options.jobs)) {
      const std::size_t index = next % cases.size();
      if (auto child = start(index, cases[index].id())) running.push_back(std::move(*child));
      ++next;
    }
    std::vector<pollfd> fds;
    for (const auto& child : running) fds.push_back({child.output, POLLIN, 0});
    ::poll(fds.data(), fds.size(), 200);
    for (std::size_t i = running.size(); i-- > 0;) {
      Child& child = running[i];
      char buffer[4096];
      ssize_t got = 0;
      if (fds[i].revents != 0) {
        got = ::read(child.output, buffer, sizeof buffer);
        if (got > 0) child.text.append(buffer, static_cast<std::size_t>(got));
      }
      const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - child.began).count();
      const bool over = real > options.realSecondsPerCase;
      if (got > 0 || (fds[i].revents == 0 && !over)) continue;
      if (over) ::kill(child.pid, SIGKILL);
      ::close(child.output);
      int status = 0;
      ::waitpid(child.pid, &status, 0);
      const std::string id = cases[child.index].id();
      if (auto row = rowOf(child.text)) {
        std::fprintf(stderr, "[%zu/%zu] %-36s %8.1f s (plain %.1f s), %.1f s of the machine's\n", ++ended, all,
                     id.c_str(), row->seconds, row->plainSeconds, row->realSeconds);
        rows[child.index].runs.push_back(*row);
      } else {
        std::fprintf(stderr, "[%zu/%zu] %-36s no row%s\n", ++ended, all, id.c_str(), over ? " (ended: too long)" : "");
      }
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return rows;
}

std::string rateText(double kilobytesPerSecond) {
  if (kilobytesPerSecond <= 0) return "unbounded";
  char text[32];
  if (kilobytesPerSecond >= 1024) {
    std::snprintf(text, sizeof text, "%g MB/s", kilobytesPerSecond / 1024);
  } else {
    std::snprintf(text, sizeof text, "%g KB/s", kilobytesPerSecond);
  }
  return text;
}

struct Verdict {
  bool pastBound = false;
  bool tooSlow = false;
  std::string text;
};

Verdict verdictOf(const DriveCase& which, const CaseOutcome& row) {
  Verdict verdict;
  const double bound = which.boundFor(row.plainSeconds);
  char text[96];
  switch (row.answer) {
    case CaseOutcome::Answer::Bytes:
      verdict.pastBound = row.seconds > bound;
      verdict.text = verdict.pastBound ? "PAST BOUND" : "ok";
      break;
    case CaseOutcome::Answer::TooSlow:
      verdict.tooSlow = true;
      verdict.pastBound = true;
      if (row.firstReadSeconds < 0) {
        verdict.text = "TOO SLOW, no read of it";
      } else {
        std::snprintf(text, sizeof text, "TOO SLOW, %zu reads of it", row.readsOfItem);
        verdict.text = text;
      }
      break;
    case CaseOutcome::Answer::OtherProblem:
      verdict.pastBound = true;
      verdict.text = "FAILED";
      break;
    case CaseOutcome::Answer::None:
      verdict.pastBound = true;
      verdict.text = "NOT ANSWERED";
      break;
  }
  return verdict;
}

void printTable(const std::vector<DriveCase>& cases, const std::map<std::size_t, CaseRuns>& rows,
                const Options& options) {
  const char* header[] = {"wait",  "rate",    "neighbours", "item",    "time s",   "plain s",
                          "ratio", "bound s", "reads",      "KB/read", "spread s", "verdict"};
  if (options.markdown) {
    std::printf("| %s |\n|", [&] {
      std::string joined;
      for (const char* each : header) joined += (joined.empty() ? "" : " | ") + std::string(each);
      return joined;
    }().c_str());
    for (std::size_t i = 0; i < std::size(header); ++i) std::printf("---|");
    std::printf("\n");
  } else {
    std::printf("%-5s %-10s %-13s %-11s %8s %8s %7s %8s %6s %7s %8s  %s\n", header[0], header[1], header[2], header[3],
                header[4], header[5], header[6], header[7], header[8], header[9], header[10], header[11]);
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const DriveCase& which = cases[i];
    char wait[16];
    std::snprintf(wait, sizeof wait, "%g s", which.waitSeconds);
    const auto found = rows.find(i);
    if (found == rows.end()) {
      const char* format =
          options.markdown ? "| %s | %s | %s | %s | | | | | | | | NO ROW |\n" : "%-5s %-10s %-13s %-11s  no row\n";
      std::printf(format, wait, rateText(which.kilobytesPerSecond).c_str(), DriveCase::nameOf(which.neighbours),
                  which.item.label);
      continue;
    }
    const CaseOutcome& row = found->second.worst();
    const double perRead =
        row.readsOfItem > 0 ? static_cast<double>(row.bytesOfItem) / 1024.0 / static_cast<double>(row.readsOfItem) : 0;
    const std::string verdict = verdictOf(which, row).text;
    char ratio[16] = "-";  // none where the plain way takes no time
    if (row.plainSeconds >= 0.01) std::snprintf(ratio, sizeof ratio, "%.2f", row.seconds / row.plainSeconds);
    std::printf(options.markdown ? "| %s | %s | %s | %s | %.2f | %.2f | %s | %.2f | %zu | %.0f | %.2f | %s |\n"
                                 : "%-5s %-10s %-13s %-11s %8.2f %8.2f %7s %8.2f %6zu %7.0f %8.2f  %s\n",
                wait, rateText(which.kilobytesPerSecond).c_str(), DriveCase::nameOf(which.neighbours), which.item.label,
                row.seconds, row.plainSeconds, ratio, which.boundFor(row.plainSeconds), row.readsOfItem, perRead,
                found->second.spread(), verdict.c_str());
  }
}

// Every sound item past its bound, and every one answered "too slow", by name.
void printMisses(const std::vector<DriveCase>& cases, const std::map<std::size_t, CaseRuns>& rows) {
  std::vector<std::string> past;
  std::vector<std::string> tooSlow;
  std::size_t spread = 0;
  for (const auto& [index, runs] : rows) {
    const CaseOutcome& row = runs.worst();
    if (runs.spread() > 0.005) ++spread;
    const Verdict verdict = verdictOf(cases[index], row);
    char text[256];
    std::snprintf(text, sizeof text, "  %s: %.2f s against a bound of %.2f s (plain %.2f s): %s", row.id.c_str(),
                  row.seconds, cases[index].boundFor(row.plainSeconds), row.plainSeconds, verdict.text.c_str());
    if (verdict.pastBound) past.push_back(text);
    if (verdict.tooSlow) {
      std::snprintf(text, sizeof text, "  %s: \"too slow\" at %.2f s, %s", row.id.c_str(), row.seconds,
                    row.firstReadSeconds < 0 ? "no read of it begun" : "after reads of it");
      tooSlow.push_back(text);
    }
  }
  std::printf("\nSound items past their bound: %zu of %zu\n", past.size(), rows.size());
  for (const auto& line : past) std::printf("%s\n", line.c_str());
  std::printf("Sound items answered \"too slow\": %zu\n", tooSlow.size());
  for (const auto& line : tooSlow) std::printf("%s\n", line.c_str());
  std::printf("Cases whose runs differ: %zu\n", spread);
  if (rows.size() < cases.size()) std::printf("Cases without a row: %zu\n", cases.size() - rows.size());
}

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    const bool hasValue = i + 1 < argc;
    if (word == "--filter" && hasValue) {
      options.filter = argv[++i];
    } else if (word == "--jobs" && hasValue) {
      options.jobs = std::max(1, std::atoi(argv[++i]));
    } else if (word == "--runs" && hasValue) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (word == "--case" && hasValue) {
      options.oneCase = argv[++i];
    } else if (word == "--markdown") {
      options.markdown = true;
    } else if (word == "--reads") {
      options.reads = true;
    } else if (word == "--list") {
      options.list = true;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: bench_drives [--filter REGEX] [--jobs N] [--runs N] [--markdown] [--list]\n"
                         "       bench_drives --case ID [--reads]\n");
    return 2;
  }
  if (options->oneCase) return runOneCase(*options->oneCase, options->reads);
  std::vector<DriveCase> cases;
  const std::regex filter(options->filter);
  for (const auto& each : DriveCase::sweep()) {
    if (std::regex_search(each.id(), filter)) cases.push_back(each);
  }
  if (options->list) {
    for (const auto& each : cases) std::printf("%s\n", each.id().c_str());
    return 0;
  }
  const auto began = std::chrono::steady_clock::now();
  const auto rows = sweep(cases, *options);
  printTable(cases, rows, *options);
  printMisses(cases, rows);
  std::printf("%zu cases, %d runs each, in %.0f s of the machine's time (%d at a time)\n", cases.size(), options->runs,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), options->jobs);
  return 0;
}
