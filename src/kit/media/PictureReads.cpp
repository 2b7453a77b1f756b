#include "kit/media/PictureReads.h"

#include "kit/foundation/RunLoop.h"

#include <algorithm>
#include <vector>

namespace kit {

struct PictureReads::Read {
  PhotoFile file;
  struct Wanting {
    Urgency urgency;
    Done done;
  };
  std::map<std::uint64_t, Wanting> wants;
  Urgency urgency = Urgency::Later;
  // Lets go of the call while it waits for its turn.
  std::stop_source wanted;
  // Asks a running call to end between reads, nobody waiting for its bytes: it still answers
  // (Stopped, or too slow where it is held), so a want that comes meanwhile is served.
  std::stop_source abandon;
  DriveCalls::Handle handle;
  std::uint64_t call = 0;  // the number of its latest call
  // That call is given and its work has not returned (nor was it dropped before it began): the
  // file is open there, or about to be, or held in the kernel.
  bool held = false;
  // That call has answered (bytes, a problem, too slow).
  bool answered = false;
  bool tooSlow = false;
};

PictureReads& PictureReads::shared() {
  DriveCalls::shared();  // outlives the reads, which let go of their calls as they go
  static PictureReads reads;
  return reads;
}

PictureReads::~PictureReads() {
  for (auto& [path, read] : reads_) read->wanted.request_stop();
}

std::size_t PictureReads::underWayCount() const {
  return static_cast<std::size_t>(std::count_if(reads_.begin(), reads_.end(), [](const auto& entry) {
    return !entry.second->wants.empty();
  }));
}

std::size_t PictureReads::heldCount() const {
  return static_cast<std::size_t>(std::count_if(reads_.begin(), reads_.end(), [](const auto& entry) {
    return entry.second->wants.empty() && entry.second->held;
  }));
}

std::uint64_t PictureReads::want(const PhotoFile& file, Urgency urgency, Done done) {
  const std::uint64_t id = nextWant_++;
  pathOfWant_[id] = file.path;
  auto& read = reads_[file.path];
  if (!read) {
    read = std::make_shared<Read>();
    read->file = file;
  }
  if (read->tooSlow && read->held) {
    // Its read is still held where it stalled: a new one would only wait beside it.
    pathOfWant_.erase(id);
    RunLoop::main().post([done = std::move(done), alive = std::weak_ptr<bool>(alive_)] {
      if (!alive.expired() && done) done(Outcome{nullptr, PictureFile::Problem::TooSlow});
    });
    return id;
  }
  read->wants.emplace(id, Read::Wanting{urgency, std::move(done)});
  if (!read->held) {
    begin(read);
  } else if (!read->answered && !read->wanted.stop_requested()) {
    retune(*read);
  }
  // Otherwise its last call was dropped from the line and has not gone yet: this want waits
  // for it.
  return id;
}

void PictureReads::setUrgency(std::uint64_t want, Urgency urgency) {
  const auto path = pathOfWant_.find(want);
  if (path == pathOfWant_.end()) return;
  Read& read = *reads_.at(path->second);
  read.wants.at(want).urgency = urgency;
  retune(read);
}

void PictureReads::letGo(std::uint64_t want) {
  const auto path = pathOfWant_.find(want);
  if (path == pathOfWant_.end()) return;
  const auto found = reads_.find(path->second);
  pathOfWant_.erase(path);
  Read& read = *found->second;
  read.wants.erase(want);
  if (!read.wants.empty()) {
    retune(read);
    return;
  }
  if (!read.held) {
    reads_.erase(found);
    return;
  }
  if (read.answered) return;
  if (read.handle.progress && read.handle.progress->running.load()) {
    // Begun: it may be held in the kernel with the file open, so it is kept until its work
    // returns, and whoever wants the file meanwhile joins it.
    read.abandon.request_stop();
    return;
  }
  read.wanted.request_stop();  // it goes from the line at once
}

std::shared_ptr<const DriveCalls::Progress> PictureReads::progress(std::uint64_t want) const {
  const auto path = pathOfWant_.find(want);
  if (path == pathOfWant_.end()) return nullptr;
  const Read& read = *reads_.at(path->second);
  return read.answered ? nullptr : read.handle.progress;
}

// The read's turn is the most urgent of its wants'; a call already running keeps its thread.
void PictureReads::retune(Read& read) {
  Urgency most = Urgency::Later;
  for (const auto& [id, wanting] : read.wants) most = std::min(most, wanting.urgency);
  if (most == read.urgency) return;
  read.urgency = most;
  DriveCalls::shared().setUrgency(read.handle.id, most);
}

void PictureReads::begin(const std::shared_ptr<Read>& read) {
  ++begun_;
  const std::uint64_t call = ++read->call;
  read->wanted = std::stop_source();
  read->abandon = std::stop_source();
  read->held = true;
  read->answered = false;
  read->tooSlow = false;
  read->urgency = Urgency::Later;
  for (const auto& [id, wanting] : read->wants) read->urgency = std::min(read->urgency, wanting.urgency);
  std::weak_ptr<Read> weakRead = read;
  std::weak_ptr<bool> alive = alive_;
  // Held by the call and gone with it: when its thread is back from the file, or the call was
  // dropped before it began.
  const std::shared_ptr<void> inPool(nullptr, [this, weakRead, alive, call](void*) {
    RunLoop::main().postFromAnyThread([this, weakRead, alive, call] {
      if (alive.expired()) return;
      if (auto read = weakRead.lock()) callGone(read, call);
    });
  });
  // `returned`: the answer is the work's own, so its thread is out of the file.
  const auto answer = [this, weakRead, alive, inPool, call](Outcome outcome, bool returned) -> RunLoop::Task {
    return [this, weakRead, alive, inPool, call, returned, outcome = std::move(outcome)] {
      if (alive.expired()) return;
      if (auto read = weakRead.lock()) finish(read, call, outcome, returned);
    };
  };
  DriveCalls::Options options;
  options.urgency = read->urgency;
  options.drive = read->file.drive();
  options.judgeRate = true;
  read->handle = DriveCalls::shared().run(
      [answer, path = read->file.path, abandon = read->abandon.get_token()](DriveCalls::Call& call) -> RunLoop::Task {
        Outcome outcome;
        outcome.bytes = PictureFile::readBytes(path, call, outcome.problem, abandon);
        return answer(std::move(outcome), true);
      },
      read->wanted.get_token(), options, answer(Outcome{nullptr, PictureFile::Problem::TooSlow}, false));
}

void PictureReads::finish(const std::shared_ptr<Read>& read, std::uint64_t call, const Outcome& outcome,
                          bool returned) {
  const auto found = reads_.find(read->file.path);
  if (found == reads_.end() || found->second != read || read->call != call) return;
  if (returned) read->held = false;
  if (read->answered) {
    settle(found);
    return;
  }
  read->answered = true;
  // Stopped: everyone had let go when it ended; whoever came since is served by a new read.
  if (outcome.problem != PictureFile::Problem::Stopped) {
    read->tooSlow = outcome.problem == PictureFile::Problem::TooSlow;
    std::vector<Done> told;
    for (auto& [id, wanting] : read->wants) {
      pathOfWant_.erase(id);
      told.push_back(std::move(wanting.done));
    }
    read->wants.clear();
    for (auto& done : told) {
      if (done) done(outcome);
    }
  }
  const auto again = reads_.find(read->file.path);
  if (again != reads_.end() && again->second == read) settle(again);
}

// The call is gone (its thread back from the file, or dropped before it began).
void PictureReads::callGone(const std::shared_ptr<Read>& read, std::uint64_t call) {
  const auto found = reads_.find(read->file.path);
  if (found == reads_.end() || found->second != read || read->call != call) return;
  read->held = false;
  settle(found);
}

// A read whose call is out of the file: kept for nobody, begun anew for whoever waits.
void PictureReads::settle(std::map<std::string, std::shared_ptr<Read>>::iterator found) {
  const std::shared_ptr<Read> read = found->second;
  if (read->held) return;
  if (read->wants.empty()) {
    reads_.erase(found);
  } else {
    begin(read);
  }
}

}  // namespace kit
