#pragma once
// Calls on drives that several callers want at once, joined where the calls are: one call for
// each key (a file's path, the photo library's listing), its result handed to everyone who wants
// it when it comes. The call goes on while anyone wants it, its turn the most urgent of theirs,
// and is let go once nobody does; wanted again before its turn ends, it goes on from where it
// was. A key whose call is still held on its drive (its thread not back: let go, given up) is
// never begun again meanwhile, since on a drive that stalls a second open of the very file whose
// read is held waits for that read: a want of it waits for the held call to come back, and is
// told "too slow" at once when that call was given up as such. Used on the main loop only.
#include "kit/foundation/DriveCalls.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kit {

template <class Result>
class JoinedCalls {
 public:
  using Done = std::function<void(const Result& result)>;
  // A turn of the call: its result once done, nothing for another turn.
  using Turn = std::function<std::optional<Result>(DriveCalls::Call& call)>;
  using Urgency = DriveCalls::Urgency;

  // What begins the call of a key, and what a want hears when its call is too slow.
  struct Begin {
    Drive drive;
    std::function<Turn()> turns;
    bool judged = false;
  };

  JoinedCalls(DriveCalls& calls, Result tooSlow) : calls_(calls), tooSlow_(std::move(tooSlow)) {}
  ~JoinedCalls() {
    for (auto& [key, entry] : entries_) calls_.setWanted(entry->call, false);
  }
  JoinedCalls(const JoinedCalls&) = delete;
  JoinedCalls& operator=(const JoinedCalls&) = delete;

  // Wants what `key` names: joins its call or begins one. `done` runs once on the main loop,
  // unless the want is let go first. Answers the want's number.
  std::uint64_t want(const std::string& key, Urgency urgency, long order, Done done, const Begin& begin) {
    const std::uint64_t id = nextWant_++;
    auto& entry = entries_[key];
    if (!entry) entry = std::make_shared<Entry>(key, begin);
    if (entry->tooSlow && entry->held) {
      RunLoop::main().post([done = std::move(done), tooSlow = tooSlow_, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired() && done) done(tooSlow);
      });
      return id;
    }
    keyOfWant_[id] = key;
    entry->wants.emplace(id, Wanting{urgency, order, std::move(done)});
    if (!entry->held) {
      this->begin(entry);
    } else if (!entry->answered && calls_.setWanted(entry->call, true)) {
      retune(*entry);
    }
    // Otherwise its call is on its way out: the want waits for it, and a new one begins then.
    return id;
  }

  void setTurn(std::uint64_t want, Urgency urgency, long order) {
    Entry* entry = entryOf(want);
    if (!entry) return;
    auto& wanting = entry->wants.at(want);
    wanting.urgency = urgency;
    wanting.order = order;
    retune(*entry);
  }

  // The want is no one's any more: its `done` will not run.
  void letGo(std::uint64_t want) {
    Entry* entry = entryOf(want);
    if (!entry) return;
    keyOfWant_.erase(want);
    entry->wants.erase(want);
    if (!entry->wants.empty()) {
      retune(*entry);
    } else if (!entry->held) {
      entries_.erase(entry->key);
    } else if (!entry->answered) {
      calls_.setWanted(entry->call, false);
    }
  }

  // What the call serving the want has done so far; nothing once it has answered.
  std::shared_ptr<const DriveCalls::Progress> progress(std::uint64_t want) const {
    const auto key = keyOfWant_.find(want);
    if (key == keyOfWant_.end()) return nullptr;
    const Entry& entry = *entries_.at(key->second);
    return entry.answered ? nullptr : entry.progress;
  }

  // Forgets every call and want, as a fresh process has none (tests: after the calls were
  // settled and the loop's tasks dropped, word of the calls' end never comes).
  void forget() {
    entries_.clear();
    keyOfWant_.clear();
    alive_ = std::make_shared<bool>(true);
  }

  // Whether the key's call is out with nobody wanting it (its thread not back): a want of it
  // would wait for that thread.
  bool heldUnwanted(const std::string& key) const {
    const auto found = entries_.find(key);
    return found != entries_.end() && found->second->wants.empty() && found->second->held;
  }

  // Calls begun so far, keys someone wants, and calls nobody wants whose thread is not back.
  std::size_t begunCount() const { return begun_; }
  std::size_t underWayCount() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) { return !entry.second->wants.empty(); });
  }
  std::size_t heldCount() const {
    return std::count_if(entries_.begin(), entries_.end(), [this](const auto& entry) { return heldUnwanted(entry.first); });
  }

 private:
  struct Wanting {
    Urgency urgency;
    long order;
    Done done;
  };
  struct Entry {
    Entry(std::string key, Begin begin) : key(std::move(key)), begin(std::move(begin)) {}
    std::string key;
    Begin begin;
    std::map<std::uint64_t, Wanting> wants;
    std::uint64_t call = 0;
    std::uint64_t generation = 0;
    std::shared_ptr<const DriveCalls::Progress> progress;
    bool held = false;      // a call of it is given and no thread is out of it yet
    bool answered = false;  // that call told its wants
    bool tooSlow = false;
  };

  Entry* entryOf(std::uint64_t want) {
    const auto key = keyOfWant_.find(want);
    return key == keyOfWant_.end() ? nullptr : entries_.at(key->second).get();
  }

  static std::pair<Urgency, long> mostUrgent(const Entry& entry) {
    std::pair<Urgency, long> most{Urgency::Later, LONG_MAX};
    for (const auto& [id, wanting] : entry.wants) most = std::min(most, std::pair{wanting.urgency, wanting.order});
    return most;
  }

  void retune(const Entry& entry) {
    const auto [urgency, order] = mostUrgent(entry);
    calls_.setTurn(entry.call, urgency, order);
  }

  void begin(const std::shared_ptr<Entry>& entry) {
    ++begun_;
    const std::uint64_t generation = ++entry->generation;
    entry->held = true;
    entry->answered = entry->tooSlow = false;
    const auto [urgency, order] = mostUrgent(*entry);
    // Each task finds its entry again, unless the calls outlive these.
    const auto onEntry = [this, weakEntry = std::weak_ptr<Entry>(entry), alive = std::weak_ptr<bool>(alive_),
                          generation](auto then) {
      return [this, weakEntry, alive, generation, then] {
        const auto entry = weakEntry.lock();
        if (!alive.expired() && entry && entry->generation == generation) then(*this, entry);
      };
    };
    const auto answered = [onEntry](Result result) -> RunLoop::Task {
      return onEntry([result = std::move(result)](JoinedCalls& self, const std::shared_ptr<Entry>& entry) {
        self.tell(entry, result, false);
      });
    };
    const auto handle = calls_.run(
        [turn = entry->begin.turns(), answered](DriveCalls::Call& call) -> std::optional<RunLoop::Task> {
          std::optional<Result> result = turn(call);
          if (!result) return std::nullopt;
          return answered(std::move(*result));
        },
        {}, {entry->begin.drive, urgency, order, entry->begin.judged}, onEntry([](JoinedCalls& self, const auto& entry) {
          self.tell(entry, self.tooSlow_, true);
        }),
        onEntry([](JoinedCalls& self, const auto& entry) { self.callGone(entry); }));
    entry->call = handle.id;
    entry->progress = handle.progress;
  }

  void tell(const std::shared_ptr<Entry>& entry, const Result& result, bool tooSlow) {
    entry->answered = true;
    entry->tooSlow = tooSlow;
    std::vector<Done> told;
    for (auto& [id, wanting] : entry->wants) {
      keyOfWant_.erase(id);
      told.push_back(std::move(wanting.done));
    }
    entry->wants.clear();
    for (auto& done : told) {
      if (done) done(result);
    }
  }

  // No thread is in the call any more: whoever waits gets a new one.
  void callGone(const std::shared_ptr<Entry>& entry) {
    entry->held = false;
    if (entry->wants.empty()) {
      entries_.erase(entry->key);
    } else {
      begin(entry);
    }
  }

  DriveCalls& calls_;
  Result tooSlow_;
  std::map<std::string, std::shared_ptr<Entry>> entries_;
  std::map<std::uint64_t, std::string> keyOfWant_;
  std::uint64_t nextWant_ = 1;
  std::size_t begun_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kit
