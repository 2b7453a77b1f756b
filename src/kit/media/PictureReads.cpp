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
  std::stop_source wanted;
  DriveCalls::Handle handle;
  // Held by the call and its answers: gone when the pool dropped the call without an answer
  // (its stop), so the read is begun anew for whoever still wants it.
  std::weak_ptr<void> inPool;
};

PictureReads& PictureReads::shared() {
  DriveCalls::shared();  // outlives the reads, which let go of their calls as they go
  static PictureReads reads;
  return reads;
}

PictureReads::~PictureReads() {
  for (auto& [path, read] : reads_) read->wanted.request_stop();
}

std::uint64_t PictureReads::want(const PhotoFile& file, Urgency urgency, Done done) {
  const std::uint64_t id = nextWant_++;
  pathOfWant_[id] = file.path;
  auto& read = reads_[file.path];
  const bool joined = read && !read->inPool.expired();
  if (!read) {
    read = std::make_shared<Read>();
    read->file = file;
  }
  read->wants.emplace(id, Read::Wanting{urgency, std::move(done)});
  if (joined) {
    retune(*read);
  } else {
    begin(read);
  }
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
  const auto read = reads_.find(path->second);
  pathOfWant_.erase(path);
  read->second->wants.erase(want);
  if (!read->second->wants.empty()) {
    retune(*read->second);
    return;
  }
  const std::shared_ptr<Read> gone = std::move(read->second);
  reads_.erase(read);
  gone->wanted.request_stop();
}

std::shared_ptr<const DriveCalls::Progress> PictureReads::progress(std::uint64_t want) const {
  const auto path = pathOfWant_.find(want);
  if (path == pathOfWant_.end()) return nullptr;
  return reads_.at(path->second)->handle.progress;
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
  read->wanted.request_stop();  // an earlier call the pool dropped, if any
  read->wanted = std::stop_source();
  read->urgency = Urgency::Later;
  for (const auto& [id, wanting] : read->wants) read->urgency = std::min(read->urgency, wanting.urgency);
  auto inPool = std::make_shared<char>();
  read->inPool = inPool;
  std::weak_ptr<Read> weakRead = read;
  const auto answer = [this, weakRead, inPool](Outcome outcome) -> RunLoop::Task {
    return [this, weakRead, inPool, outcome = std::move(outcome)] {
      if (auto read = weakRead.lock()) finish(read, outcome);
    };
  };
  DriveCalls::Options options;
  options.urgency = read->urgency;
  options.drive = read->file.drive();
  options.judgeRate = true;
  read->handle = DriveCalls::shared().run(
      [answer, path = read->file.path](DriveCalls::Call& call) -> RunLoop::Task {
        Outcome outcome;
        outcome.bytes = PictureFile::readBytes(path, call, outcome.problem);
        return answer(std::move(outcome));
      },
      read->wanted.get_token(), options, answer(Outcome{nullptr, PictureFile::Problem::TooSlow}));
}

void PictureReads::finish(const std::shared_ptr<Read>& read, const Outcome& outcome) {
  const auto found = reads_.find(read->file.path);
  if (found == reads_.end() || found->second != read) return;
  reads_.erase(found);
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

}  // namespace kit
