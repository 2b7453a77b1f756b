#pragma once
// Calls that may wait on a drive (opening, looking at, listing, reading, writing and renaming
// files: the photo library, the user-dirs file, the image cache, the session's settings, album
// saves, the documents, the camera picture) run here, on threads made for waiting, never on the
// main loop or on BackgroundQueue's workers, which only compute. The drive is the unit of waiting
// (a WorkPool whose lanes are drives, the app's data folder a lane of its own): each drive has
// its own budget of threads (kDriveThreads, kAskedReserve more for a person's calls), kDriveShare
// of its turns move at once, and a read is a turn sized to what it gives in about a second.
#include "kit/foundation/WorkPool.h"

namespace kit {

class DriveCalls : public WorkPool {
 public:
  static constexpr std::size_t kDriveShare = 2;
  static constexpr std::size_t kDriveThreads = 24;
  static constexpr std::size_t kAskedReserve = 8;

  static DriveCalls& shared();

  DriveCalls();
};

}  // namespace kit
