#pragma once
// Calls that may wait on a drive (opening, looking at, listing, reading, writing and renaming
// files: the photo library, the user-dirs file, the image cache, the session's settings, album
// saves, the documents, the camera picture) run here, on threads made for waiting, never on the
// main loop or on BackgroundQueue's workers, which only compute. The drive is the unit of waiting:
// a WorkPool whose lanes are drives, with the share, the ceiling and the rooms below (see there).
#include "kit/foundation/WorkPool.h"

namespace kit {

class DriveCalls : public WorkPool {
 public:
  static constexpr std::size_t kDriveShare = 16;  // about the files a grid shows at once
  // A thread held in the kernel costs its stack's addresses and two mappings: a few hundred stay
  // well within what a process is given.
  static constexpr std::size_t kMostHeld = 192;
  // A person reads one file at a time; one let go while its read is held in the kernel keeps its
  // thread until the read returns, so a drive's room outlasts many stuck taps.
  static constexpr std::size_t kAskedReserve = 16;
  static constexpr std::size_t kDurableReserve = 8;

  static DriveCalls& shared();

  DriveCalls();
};

}  // namespace kit
