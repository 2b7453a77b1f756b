#pragma once
// Calls that may wait on a drive (opening, looking at, listing, reading, writing and renaming
// files: the photo library's listing and files, the user-dirs file, the image cache, the
// session's settings, album saves, the documents, the camera picture) run here, on threads made
// for waiting, never on the main loop or on BackgroundQueue's workers, which only compute.
//
// The drive is the unit of waiting (a WorkPool whose lanes are drives): each drive has its own
// budget of threads (kDriveThreads, kAskedReserve more for a person's calls), kDriveShare of its
// turns move at once, and a read is a turn sized to what the drive gives in about a second
// (Call::turnBytes), then back in line: a person's call first, what shows in its order, then the
// rest, and what nobody wants begins no new read. One drive's stall never takes what another
// needs; the app's data folder is a lane of its own (Drive::appData). Judged calls (a file's
// read, a save a person waits for) are too slow by what they got while they had their turn,
// or what their drive delivered while they waited for it (see WorkPool).
#include "kit/foundation/Drive.h"
#include "kit/foundation/WorkPool.h"

namespace kit {

class DriveCalls : public WorkPool {
 public:
  static constexpr std::size_t kDriveShare = 2;
  static constexpr std::size_t kDriveThreads = 24;
  static constexpr std::size_t kAskedReserve = 8;

  struct Options {
    Drive drive;
    Urgency urgency = Urgency::Later;
    long order = 0;
    bool judged = false;
    bool durable = false;
  };

  static DriveCalls& shared();

  DriveCalls();

  // Runs `step` in its turns on its drive while `wanted` is not asked to stop; the task it
  // answers then runs on the main loop. See WorkPool::start for `tooSlow` and `gone`.
  Handle run(Step step, std::stop_token wanted, const Options& options, RunLoop::Task tooSlow = {},
             RunLoop::Task gone = {});
};

}  // namespace kit
