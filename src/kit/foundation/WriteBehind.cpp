#include "kit/foundation/WriteBehind.h"

#include "kit/foundation/DriveCalls.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

namespace kit {

// What the changes share with the thread that writes them.
struct WriteBehind::State {
  State(Write write, Written written) : write(std::move(write)), written(std::move(written)) {}

  // The file's turn, held by the call given to write it: it takes the newest bytes until none
  // are left, and ends the turn then, or when the call goes without running.
  class Turn {
   public:
    explicit Turn(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~Turn() {
      const std::lock_guard lock(state_->mutex);
      if (!ended_) state_->given = false;
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

    State& state() const { return *state_; }
    // The newest bytes waiting and their generation, or nothing: the turn is over.
    std::optional<std::pair<std::string, std::uint64_t>> next() {
      const std::lock_guard lock(state_->mutex);
      if (!state_->latest) {
        state_->given = false;
        ended_ = true;
        return std::nullopt;
      }
      std::pair<std::string, std::uint64_t> taken{std::move(*state_->latest), state_->generation};
      state_->latest.reset();
      return taken;
    }

   private:
    std::shared_ptr<State> state_;
    bool ended_ = false;  // guarded by the state's mutex
  };

  bool writeUnlessOlder(std::uint64_t at, std::string_view bytes) {
    const std::lock_guard lock(file);
    if (at <= onDisk) return true;
    const bool landed = write(bytes);
    if (landed) onDisk = at;
    return landed;
  }

  const Write write;
  const Written written;
  std::mutex mutex;  // guards latest, generation, given
  std::optional<std::string> latest;  // of the newest generation, when it waits
  std::uint64_t generation = 0;
  bool given = false;  // a call is out to write what waits
  std::mutex file;     // held while the file is written
  std::uint64_t onDisk = 0;  // the newest generation written; guarded by `file`
};

WriteBehind::WriteBehind(Write write, Written written)
    : state_(std::make_shared<State>(std::move(write), std::move(written))) {}

void WriteBehind::later(std::string bytes) {
  {
    const std::lock_guard lock(state_->mutex);
    state_->latest = std::move(bytes);
    ++state_->generation;
    if (state_->given) return;
    state_->given = true;
  }
  // The app's own data, a place of its own in the calls: it reaches the disk at once whatever
  // else waits, and no person waits for it.
  const DriveCalls::Options options{Drive::appData(), DriveCalls::Urgency::Later, 0, false, true};
  DriveCalls::shared().run(
      [turn = std::make_shared<State::Turn>(state_)](DriveCalls::Call&) -> RunLoop::Task {
        bool landed = true;
        std::size_t writes = 0;
        while (const auto next = turn->next()) {
          landed = turn->state().writeUnlessOlder(next->second, next->first);
          ++writes;
        }
        if (writes == 0 || !turn->state().written) return nullptr;
        return [written = turn->state().written, landed, writes] { written(landed, writes); };
      },
      {}, options);
}

bool WriteBehind::now(std::string_view bytes) {
  std::uint64_t at = 0;
  {
    const std::lock_guard lock(state_->mutex);
    at = ++state_->generation;
    state_->latest.reset();  // older than these
  }
  return state_->writeUnlessOlder(at, bytes);
}

}  // namespace kit
