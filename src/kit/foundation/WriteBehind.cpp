#include "kit/foundation/WriteBehind.h"

#include "kit/foundation/DriveCalls.h"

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
    // The newest bytes waiting, or nothing: the turn is over.
    std::optional<std::string> next() {
      const std::lock_guard lock(state_->mutex);
      ended_ = !state_->latest;
      if (ended_) state_->given = false;
      return std::exchange(state_->latest, std::nullopt);
    }

   private:
    std::shared_ptr<State> state_;
    bool ended_ = false;  // guarded by the state's mutex
  };

  const Write write;
  const Written written;
  std::mutex mutex;  // guards latest, given
  std::optional<std::string> latest;  // the newest bytes, when they wait
  bool given = false;  // a call is out to write what waits
  // Held while bytes are taken and written: what a writer takes under it is the newest there is.
  std::mutex file;
};

WriteBehind::WriteBehind(Write write, Written written)
    : state_(std::make_shared<State>(std::move(write), std::move(written))) {}

void WriteBehind::later(std::string bytes) {
  {
    const std::lock_guard lock(state_->mutex);
    state_->latest = std::move(bytes);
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
        State& state = turn->state();
        for (;;) {
          const std::lock_guard lock(state.file);
          const auto next = turn->next();
          if (!next) break;
          landed = state.write(*next);
          ++writes;
        }
        if (writes == 0 || !state.written) return nullptr;
        return [written = state.written, landed, writes] { written(landed, writes); };
      },
      {}, options);
}

bool WriteBehind::now(std::string_view bytes) {
  {
    const std::lock_guard lock(state_->mutex);
    state_->latest.reset();  // older than these
  }
  const std::lock_guard lock(state_->file);
  return state_->write(bytes);
}

}  // namespace kit
