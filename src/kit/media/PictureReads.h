#pragma once
// The bytes of picture files, read once for whoever wants them at the same time: a thumbnail and
// a tap on the same photo share one read (JoinedCalls on DriveCalls), its turn the most urgent of
// theirs (a tap raises a thumbnail's read to Asked, and it goes back down when the tap lets go).
// Each read takes turns on its file's drive and is judged by its rate, so a file that stalls is
// answered as too slow. Used on the main loop only.
#include "kit/foundation/JoinedCalls.h"
#include "kit/media/PhotoFile.h"
#include "kit/media/PictureFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kit {

class PictureReads {
 public:
  using Outcome = PictureFile::Bytes;
  using Done = std::function<void(const Outcome& outcome)>;
  using Urgency = DriveCalls::Urgency;

  static PictureReads& shared();

  explicit PictureReads(DriveCalls& calls = DriveCalls::shared());

  // Wants the file's bytes, in this turn: joins the read of it under way or begins one. `done`
  // runs once on the main loop, unless the want is let go first. Answers the want's number.
  std::uint64_t want(const PhotoFile& file, Urgency urgency, long order, Done done);
  // The want now waits in this turn (a thumbnail scrolled away or back).
  void setTurn(std::uint64_t want, Urgency urgency, long order = 0) { reads_.setTurn(want, urgency, order); }
  // The want is no one's any more: its `done` will not run.
  void letGo(std::uint64_t want) { reads_.letGo(want); }
  // What the read serving the want has done so far; nothing once it has answered.
  std::shared_ptr<const DriveCalls::Progress> progress(std::uint64_t want) const { return reads_.progress(want); }

  // Reads begun so far, reads someone wants, and reads nobody waits for whose thread is not
  // back yet (tests).
  std::size_t begunCount() const { return reads_.begunCount(); }
  std::size_t underWayCount() const { return reads_.underWayCount(); }
  std::size_t heldCount() const { return reads_.heldCount(); }
  // No read or want left, as in a fresh process (tests: once the calls are settled and the
  // loop's tasks dropped, the word of a read's end that went with them never comes).
  void forget() { reads_.forget(); }

 private:
  JoinedCalls<Outcome> reads_;
};

}  // namespace kit
