#pragma once
// The bytes of picture files, read once for whoever wants them at the same time: a thumbnail and
// a tap on the same photo share one read (JoinedCalls on DriveCalls), its turn the most urgent of
// theirs (a tap raises a thumbnail's read to Asked, and it goes back down when the tap lets go).
// Each read takes turns on its file's drive and is judged by its progress, so a file that brings
// nothing for a minute is answered as too slow. Used on the main loop only.
#include "kit/foundation/JoinedCalls.h"
#include "kit/media/PhotoFile.h"
#include "kit/media/PictureFile.h"

#include <cstdint>

namespace kit {

class PictureReads : public JoinedCalls<PictureFile::Bytes> {
 public:
  using Outcome = PictureFile::Bytes;

  static PictureReads& shared();

  explicit PictureReads(DriveCalls& calls = DriveCalls::shared());

  // Wants the file's bytes, in this turn: joins the read of it under way or begins one. `done`
  // runs once on the main loop, unless the want is let go first. Answers the want's number.
  std::uint64_t want(const PhotoFile& file, Urgency urgency, long order, Done done);
};

}  // namespace kit
