#pragma once
// One case of the drives' sweep, run in this process (one a process, so every case begins with
// pools that have measured nothing): the drive's folder is made (the sound item and its
// neighbours' files), the plain way's time measured on a stand-in drive of the case's kind (one
// thread reading the item alone in 64 KB reads), then, on a fresh stand-in of the same kind,
// the neighbours are set going, the item is wanted a while later, and the time from the want to
// its answer is taken, all on the calls' clock, so the case runs alike on a loaded machine.
#include "drives/DriveCase.h"
#include "kit/media/PhotoFile.h"
#include "kit/media/PictureFile.h"
#include "kit/media/ThumbnailLoader.h"
#include "support/StandInDrive.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class UserDefaults;
}

namespace lz::bench {

// What a case measured, as one line of text (the case's process prints it for the sweep).
struct CaseOutcome {
  enum class Answer { Bytes, TooSlow, OtherProblem, None };
  std::string id;
  double plainSeconds = -1;  // -1: the plain way did not end
  double seconds = 0;        // from the want to its answer (or until the case gave up)
  Answer answer = Answer::None;
  std::size_t readsOfItem = 0;  // reads of the item the drive answered by then
  std::uint64_t bytesOfItem = 0;
  double firstReadSeconds = -1;  // from the want to the first read of the item asked of the drive
  double realSeconds = 0;        // what the case took of the machine's time

  std::string line() const;
  static std::optional<CaseOutcome> ofLine(const std::string& line);
};

class CaseRun {
 public:
  explicit CaseRun(DriveCase which);
  ~CaseRun();
  CaseRun(const CaseRun&) = delete;
  CaseRun& operator=(const CaseRun&) = delete;

  // Runs the case and tells `report` what it measured, before the drive lets go of the reads
  // it holds (a file that never answers holds its thread until then); with `logReads`, prints
  // every read of the drive first.
  void run(const std::function<void(const CaseOutcome&)>& report, bool logReads = false);

 private:
  using Clock = test::StandInDrive::Clock;

  std::string drivePath() const { return root_ + "/drive"; }
  const std::string& dataPath() const { return data_; }
  std::string inDrive(const std::string& name) const { return drivePath() + "/" + name; }
  std::string inCache(const std::string& name) const { return data_ + "/ImageCache/" + name; }
  test::StandInDrive::Kind kind() const;
  void makeFiles();
  kit::PhotoFile photo(const std::string& name) const;
  std::optional<double> plainSeconds();
  void startNeighbours();
  // Called at every step of the drive: what the neighbours do as time goes on.
  void neighboursGoOn();
  void busyDataFolderGoesOn();
  void want();
  void answered(kit::PictureFile::Problem problem);
  void measureReads(const test::StandInDrive& drive, CaseOutcome& outcome) const;
  void printReads(const test::StandInDrive& drive) const;

  DriveCase case_;
  std::string root_;
  std::string data_;  // the app's data folder
  std::vector<kit::PhotoFile> shown_;  // the neighbours' files in view
  std::vector<kit::PhotoFile> stuck_;  // the files tapped that never answer
  kit::PhotoFile item_;
  std::shared_ptr<kit::ThumbnailLoader> loader_;
  std::unique_ptr<kit::UserDefaults> defaults_;
  Clock::time_point began_;     // the neighbours were set going
  Clock::time_point wanted_;    // the item was wanted
  Clock::time_point nextBusy_;  // the busy data folder's next round
  std::vector<std::uint64_t> stuckWants_;  // the taps on them so far
  std::uint64_t itemWant_ = 0;              // a tap on the item, until answered
  std::uint64_t busyRounds_ = 0;
  std::optional<Clock::time_point> answeredAt_;
  kit::PictureFile::Problem problem_ = kit::PictureFile::Problem::None;
};

}  // namespace lz::bench
