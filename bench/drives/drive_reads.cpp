// Picture reads of files on a real drive, through the app's own path: taps read by PictureReads
// (as Urgency::Asked) and thumbnails of a grid made by one ThumbnailLoader, each asked at its
// moment after the start, timed from then to its answer.
//
//   drive_reads [--decode] [--limit S] ASK...
//
// A ask is KIND@SECONDS:WHAT, asked SECONDS after the start:
//   A@T:FILE        a tap on FILE: its bytes read as Asked (with --decode, then decoded whole on
//                   a worker; the time is to the decoded picture)
//   S@T:FILE        FILE comes into view: the grid shows every file put in view so far, in that
//                   order (its place in the grid); files of asks in a row at one time come into
//                   view together, as the cells of one layout do
//   V@T:FILES       the view is now these files alone (a scroll): a glob pattern, or a list
//                   split by commas, in the grid's order
// One line per file asked, in the order of the asks:
//   KIND <tab> ASKED_AT|- <tab> SECONDS|- <tab> OUTCOME <tab> FILE
// where OUTCOME is the bytes read (taps), "ok" (a thumbnail or a decoded tap), the problem's
// name, or "unanswered" when --limit (120 s) came first ("-" where it was never asked). The
// last line is "end": the program then ends at once, though a thread held in the kernel by a read
// of its drive keeps its exit from completing until the drive answers or goes.
#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/PhotoFile.h"
#include "kit/media/PictureFile.h"
#include "kit/media/PictureReads.h"
#include "kit/media/ThumbnailLoader.h"

#include <glob.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Problem = kit::PictureFile::Problem;

struct Item {
  char kind = 'A';
  kit::PhotoFile file;
  std::optional<double> askedAt;
  std::optional<double> answeredAt;
  std::string outcome;
};

struct Step {
  char kind = 'A';
  double at = 0;
  std::vector<std::size_t> items;  // in the grid's order for a view
};

struct Options {
  bool decode = false;
  double limit = 120;
  std::vector<std::string> asks;
};

const char* nameOf(Problem problem) {
  static const char* const names[] = {"ok",          "cannot open",     "unreadable", "not a picture",
                                      "too many bytes", "too many pixels", "too costly", "too slow",
                                      "broken",      "unsupported",     "stopped"};
  const auto index = static_cast<std::size_t>(problem);
  return index < std::size(names) ? names[index] : "other problem";
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

[[noreturn]] void refuse(const std::string& why) {
  std::fprintf(stderr, "drive_reads: %s\nusage: drive_reads [--decode] [--limit S] KIND@SECONDS:WHAT...\n", why.c_str());
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--decode") {
      options.decode = true;
    } else if (argument == "--limit" && i + 1 < argc) {
      options.limit = std::atof(argv[++i]);
    } else if (argument.size() > 4 && argument[1] == '@') {
      options.asks.push_back(argument);
    } else {
      refuse("unknown argument " + argument);
    }
  }
  if (options.asks.empty()) refuse("no ask");
  return options;
}

std::vector<std::string> pathsOf(const std::string& what) {
  std::vector<std::string> paths;
  if (what.find_first_of("*?[") != std::string::npos) {
    glob_t found{};
    if (::glob(what.c_str(), 0, nullptr, &found) == 0) {
      for (std::size_t i = 0; i < found.gl_pathc; ++i) paths.emplace_back(found.gl_pathv[i]);
    }
    ::globfree(&found);
    return paths;
  }
  std::istringstream list(what);
  for (std::string path; std::getline(list, path, ',');) paths.push_back(path);
  return paths;
}

kit::PhotoFile photoFileOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) refuse("cannot look at " + path + ": " + std::strerror(errno));
  const auto slash = path.rfind('/');
  return kit::PhotoFile::of(slash == std::string::npos ? path : path.substr(slash + 1), path, status);
}

class Reads {
 public:
  explicit Reads(const Options& options) : options_(options) {
    for (const auto& ask : options.asks) addStep(ask);
    loader_ = kit::ThumbnailLoader::create(92, 2);
    loader_->setReady([this](const std::string& path) { thumbnailReady(path); });
  }

  void run() {
    start_ = std::chrono::steady_clock::now();
    std::size_t next = 0;
    while (secondsSince(start_) < options_.limit && !(next == steps_.size() && allAnswered())) {
      while (next < steps_.size() && steps_[next].at <= secondsSince(start_)) ask(steps_[next++]);
      kit::RunLoop::main().runOnce(0.005);
    }
  }

  void print() const {
    for (const auto& item : items_) {
      char asked[32] = "-";
      char seconds[32] = "-";
      if (item.askedAt) std::snprintf(asked, sizeof asked, "%.3f", *item.askedAt);
      if (item.answeredAt) std::snprintf(seconds, sizeof seconds, "%.3f", *item.answeredAt - *item.askedAt);
      std::printf("%c\t%s\t%s\t%s\t%s\n", item.kind, asked, seconds,
                  item.answeredAt ? item.outcome.c_str() : "unanswered", item.file.path.c_str());
    }
    std::printf("end\n");
    std::fflush(stdout);
  }

 private:
  void addStep(const std::string& ask) {
    const auto colon = ask.find(':');
    if (colon == std::string::npos || std::string("ASV").find(ask[0]) == std::string::npos) refuse("bad ask " + ask);
    Step step{ask[0], std::atof(ask.substr(2, colon - 2).c_str()), {}};
    const auto paths = step.kind == 'V' ? pathsOf(ask.substr(colon + 1)) : std::vector{ask.substr(colon + 1)};
    if (paths.empty()) refuse("no file in " + ask);
    const bool sameLayout = step.kind == 'S' && !steps_.empty() && steps_.back().kind == 'S' && steps_.back().at == step.at;
    Step& into = sameLayout ? steps_.back() : step;
    for (const auto& path : paths) {
      into.items.push_back(items_.size());
      items_.push_back(Item{step.kind, photoFileOf(path), {}, {}, {}});
    }
    if (!sameLayout) steps_.push_back(step);
  }

  bool allAnswered() const {
    for (const auto& item : items_) {
      if (!item.answeredAt) return false;
    }
    return true;
  }

  void ask(const Step& step) {
    for (const auto index : step.items) items_[index].askedAt = secondsSince(start_);
    if (step.kind == 'A') return tap(step.items.front());
    if (step.kind == 'V') view_.clear();
    for (const auto index : step.items) view_.push_back(items_[index].file);
    loader_->show(view_);
    for (const auto index : step.items) {
      if (loader_->cached(items_[index].file)) thumbnailReady(items_[index].file.path);
    }
  }

  void tap(std::size_t index) {
    kit::PictureReads::shared().want(items_[index].file, kit::PictureReads::Urgency::Asked, 0,
                                     [this, index](const kit::PictureReads::Outcome& outcome) {
                                       if (!outcome.bytes || !options_.decode) return tapAnswered(index, outcome);
                                       decode(index, outcome.bytes);
                                     });
  }

  void tapAnswered(std::size_t index, const kit::PictureReads::Outcome& outcome) {
    answer(items_[index], outcome.bytes ? std::to_string(outcome.bytes->size()) + " bytes" : nameOf(outcome.problem));
  }

  void decode(std::size_t index, std::shared_ptr<const std::string> bytes) {
    kit::BackgroundQueue::shared().run([this, index, bytes](const std::stop_token& stop) -> kit::RunLoop::Task {
      const auto problem = kit::PictureFile::decode(*bytes, stop).problem;
      return [this, index, problem] { answer(items_[index], nameOf(problem)); };
    });
  }

  void thumbnailReady(const std::string& path) {
    for (auto& item : items_) {
      if (item.kind == 'A' || !item.askedAt || item.answeredAt || item.file.path != path) continue;
      const auto* result = loader_->cached(item.file);
      if (result) answer(item, nameOf(result->problem));
    }
  }

  void answer(Item& item, const std::string& outcome) {
    if (item.answeredAt) return;
    item.answeredAt = secondsSince(start_);
    item.outcome = outcome;
  }

  const Options& options_;
  std::vector<Item> items_;
  std::vector<Step> steps_;
  std::vector<kit::PhotoFile> view_;
  std::shared_ptr<kit::ThumbnailLoader> loader_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  Reads reads(options);
  reads.run();
  reads.print();
  kit::DriveCalls::shared().stop();
  std::_Exit(0);
}
