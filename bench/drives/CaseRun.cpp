#include "drives/CaseRun.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"
#include "kit/media/PictureReads.h"
#include "kit/media/PngCodec.h"
#include "support/CallsClock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lz::bench {

namespace {

using test::CallsClock;
using test::StandInDrive;
using namespace std::chrono_literals;

constexpr const char* kItemName = "sound.png";
constexpr std::size_t kPlainReadBytes = 64 << 10;
// The neighbours go on this long before the item is wanted: a grid's reads are under way, the
// files that never answer hold what they can, the taps on stuck files are all made.
constexpr StandInDrive::Clock::duration kLead = 10s;
constexpr int kGridPhotos = 28;
constexpr int kNeverAnswering = 40;
constexpr int kDrips = 4;
constexpr int kStuckTaps = 10;
// Tap n falls due n times 400 ms after the start, so the last of the ten comes at 3.6 s, well
// inside the lead of 10 s.
constexpr StandInDrive::Clock::duration kTapEvery = 400ms;
// The busy data folder: each round a session write, the image cache's reads of a page of
// pictures and one cached picture written.
constexpr StandInDrive::Clock::duration kBusyEvery = 500ms;
constexpr int kCacheReads = 4;
constexpr int kCacheFiles = 8;
// Both the size of a cached file and the size of the buffer it is read into, so one read can take
// a whole file.
constexpr std::size_t kCacheFileBytes = 40 << 10;
// A picker's grid: cells of 92 points at twice the pixels.
constexpr int kThumbnailSide = 92;
constexpr double kThumbnailScale = 2;

double secondsOf(StandInDrive::Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// A picture file of exactly `bytes` bytes: a small PNG of noise, then zeros past its end, which
// a decoder never reads. Only its size counts on the drive; a small picture costs little to make
// and to decode.
void writePicture(const std::string& path, std::size_t bytes, std::uint32_t seed) {
  constexpr int kSide = 48;
  std::vector<std::uint8_t> rgba(std::size_t{kSide} * kSide * 4);
  // The same seed gives the same picture on every run. The top byte is used because the low bits
  // of such a generator repeat after short periods; each fourth byte is alpha and stays opaque.
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    rgba[i] = (i % 4 == 3) ? 255 : static_cast<std::uint8_t>(seed >> 24);
  }
  std::vector<std::uint8_t> png = kit::PngCodec::encode(kit::Image(kSide, kSide, std::move(rgba)));
  // The max keeps the picture whole: a size smaller than the encoded PNG leaves the PNG's own size
  // rather than cutting it.
  png.resize(std::max(bytes, png.size()), 0);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// A file of `bytes` zero bytes, made sparse: what it holds is never looked at (its reads never
// return, or only their cost counts).
void writeZeros(const std::string& path, std::size_t bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (::ftruncate(fd, static_cast<off_t>(bytes)) != 0) std::perror(path.c_str());
  ::close(fd);
}

// At least two digits, so 7 with the prefix grid gives grid07.png. The prefix also decides how the
// drive treats the file, see kind().
std::string numbered(const char* prefix, int number) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%02d.png", prefix, number);
  return name;
}

// The words are both written by line() and matched by ofLine(), which reads them up to the next
// white space, so each must be a single word and differ from the others.
const char* answerName(CaseOutcome::Answer answer) {
  switch (answer) {
    case CaseOutcome::Answer::Bytes: return "bytes";
    case CaseOutcome::Answer::TooSlow: return "too-slow";
    case CaseOutcome::Answer::OtherProblem: return "problem";
    case CaseOutcome::Answer::None: return "none";
  }
  return "none";
}

}  // namespace

// The id is the one field read back up to a tab, so it may hold spaces but no tab or line break.
// Seconds are written with the stream's default six significant digits: 1234.5678 becomes 1234.57.
std::string CaseOutcome::line() const {
  std::ostringstream text;
  text << "ROW\t" << id << '\t' << plainSeconds << '\t' << seconds << '\t' << answerName(answer) << '\t' << readsOfItem
       << '\t' << bytesOfItem << '\t' << firstReadSeconds << '\t' << realSeconds;
  return text.str();
}

// Gives nothing for a line that does not start with ROW and a tab, or whose fields are missing or
// not numbers, so rows can be picked out of mixed output.
std::optional<CaseOutcome> CaseOutcome::ofLine(const std::string& line) {
  std::istringstream text(line);
  std::string row;
  std::string answer;
  CaseOutcome outcome;
  if (!std::getline(text, row, '\t') || row != "ROW" || !std::getline(text, outcome.id, '\t')) return std::nullopt;
  if (!(text >> outcome.plainSeconds >> outcome.seconds >> answer >> outcome.readsOfItem >> outcome.bytesOfItem >>
        outcome.firstReadSeconds >> outcome.realSeconds)) {
    return std::nullopt;
  }
  // A word that matches no name leaves the answer at its default and does not reject the row.
  for (const auto each : {Answer::Bytes, Answer::TooSlow, Answer::OtherProblem, Answer::None}) {
    if (answer == answerName(each)) outcome.answer = each;
  }
  return outcome;
}

namespace {

// Takes the pattern by value because mkdtemp writes the chosen name over the X's in place. Without
// a folder no case can run, so a failure ends the process.
std::string madeFolder(std::string pattern) {
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror(pattern.c_str());
    std::exit(2);
  }
  return pattern;
}

}  // namespace

// The data folder in memory where there is one: the session's writes flush it, and the case is
// not about what a disk makes of that.
CaseRun::CaseRun(DriveCase which)
    : case_(std::move(which)),
      root_(madeFolder("/tmp/lz-drives-XXXXXX")),
      data_(madeFolder(::access("/dev/shm", W_OK) == 0 ? "/dev/shm/lz-drives-data-XXXXXX" : root_ + "/data-XXXXXX")) {}

// The wants and the loader go first, since their callbacks hold this object. An item already
// answered has set its want to 0 and is not let go again. The folders go last; the data folder may
// lie inside the root one, and the error code keeps a failed removal from throwing here.
CaseRun::~CaseRun() {
  if (itemWant_ != 0) kit::PictureReads::shared().letGo(itemWant_);
  for (const auto want : stuckWants_) kit::PictureReads::shared().letGo(want);
  loader_.reset();
  defaults_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(data_, ignored);
  std::filesystem::remove_all(root_, ignored);
}

// Both the plain read and the case itself build their drive from this, so the two times are
// measured at the same wait and speed.
StandInDrive::Kind CaseRun::kind() const {
  auto kind = StandInDrive::Kind::slowToAnswer(std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(case_.waitSeconds)),
                                               case_.kilobytesPerSecond);
  // These prefixes, and the drip one below, must match the names makeFiles() gives and
  // startNeighbours() asks for.
  kind.neverPrefixes = {"cloud", "stuck"};
  // Never quite under the low mark: 1,100 bytes every 0.9 s.
  kind.drip = StandInDrive::Drip{"drip", 1100, 900ms};
  return kind;
}

// Must come before the plain read and before any photo(), which takes the status of a file that
// has to exist.
void CaseRun::makeFiles() {
  std::filesystem::create_directories(drivePath());
  writePicture(inDrive(kItemName), case_.item.bytes, 1);
  using Neighbours = DriveCase::Neighbours;
  switch (case_.neighbours) {
    case Neighbours::Grid:
      for (int i = 0; i < kGridPhotos; ++i) {
        // From 60 to 120 KB.
        writePicture(inDrive(numbered("grid", i)), 60000 + static_cast<std::size_t>(i * 37 % 61) * 1000,
                     static_cast<std::uint32_t>(100 + i));
      }
      break;
    case Neighbours::NeverAnswering:
      for (int i = 0; i < kNeverAnswering; ++i) writeZeros(inDrive(numbered("cloud", i)), 300000);
      break;
    case Neighbours::Drips:
      // At 1,100 bytes every 0.9 s, 68,000 bytes take 62 pieces, about 56 s, so a drip is still
      // under way when the lead ends.
      for (int i = 0; i < kDrips; ++i) {
        writePicture(inDrive(numbered("drip", i)), 68000, static_cast<std::uint32_t>(200 + i));
      }
      break;
    case Neighbours::StuckTaps:
      for (int i = 0; i < kStuckTaps; ++i) writeZeros(inDrive(numbered("stuck", i)), 1350000);
      break;
    case Neighbours::BusyDataFolder:
      std::filesystem::create_directories(dataPath() + "/ImageCache");
      for (int i = 0; i < kCacheFiles; ++i) writeZeros(inCache(numbered("cached", i)), kCacheFileBytes);
      break;
    case Neighbours::None: break;
  }
}

// A failed stat is only printed; the photo is then made from an all-zero status.
kit::PhotoFile CaseRun::photo(const std::string& name) const {
  const std::string path = inDrive(name);
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) std::perror(path.c_str());
  return kit::PhotoFile::of(name, path, status);
}

// Uses a drive of its own that is gone before run() makes the next one, so these reads do not
// appear among those measured. No time from the drive gives nothing, which run() reports as -1.
std::optional<double> CaseRun::plainSeconds() {
  StandInDrive drive(drivePath(), kind());
  const auto took = drive.readPlainly(kItemName, kPlainReadBytes, std::chrono::hours(1));
  if (!took) return std::nullopt;
  return secondsOf(*took);
}

void CaseRun::startNeighbours() {
  using Neighbours = DriveCase::Neighbours;
  began_ = CallsClock::now();
  // The first busy round is due at once.
  nextBusy_ = began_;
  // The photos stay in shown_ because want() has to show them again behind the item.
  const auto shown = [this](const char* prefix, int count) {
    for (int i = 0; i < count; ++i) shown_.push_back(photo(numbered(prefix, i)));
    loader_ = kit::ThumbnailLoader::create(kThumbnailSide, kThumbnailScale);
    loader_->show(shown_);
  };
  switch (case_.neighbours) {
    case Neighbours::Grid: shown("grid", kGridPhotos); break;
    case Neighbours::NeverAnswering: shown("cloud", kNeverAnswering); break;
    case Neighbours::Drips: shown("drip", kDrips); break;
    case Neighbours::StuckTaps:
      // Only prepared here; neighboursGoOn() makes the taps one by one as they fall due.
      for (int i = 0; i < kStuckTaps; ++i) stuck_.push_back(photo(numbered("stuck", i)));
      break;
    case Neighbours::BusyDataFolder:
      defaults_ = std::make_unique<kit::UserDefaults>(dataPath() + "/defaults.json");
      break;
    case Neighbours::None: break;
  }
}

void CaseRun::neighboursGoOn() {
  const auto now = CallsClock::now();
  // The number of wants made is also the index of the next tap. The loop catches up when the clock
  // has moved past several: first called at 1 s, it makes the taps due at 0, 0.4 and 0.8 s.
  while (stuckWants_.size() < stuck_.size() && now >= began_ + static_cast<int>(stuckWants_.size()) * kTapEvery) {
    const kit::PhotoFile& next = stuck_[stuckWants_.size()];
    stuckWants_.push_back(kit::PictureReads::shared().want(next, kit::PictureReads::Urgency::Asked, 0,
                                                           [](const kit::PictureReads::Outcome&) {}));
  }
  if (defaults_) busyDataFolderGoesOn();
}

// As the app's own calls are given: the session's write by the store itself, the cache's reads
// (Shown, in the page's order) and its write (durable, Later) on the data folder's lane.
void CaseRun::busyDataFolderGoesOn() {
  const auto now = CallsClock::now();
  auto& calls = kit::DriveCalls::shared();
  // Stepping by the fixed interval, not from now, keeps the number of rounds right however seldom
  // this is called: after 10 s there have been 21, counting the one at 0.
  for (; nextBusy_ <= now; nextBusy_ += kBusyEvery) {
    ++busyRounds_;
    defaults_->setObject("busy", kit::Json(busyRounds_));
    for (int i = 0; i < kCacheReads; ++i) {
      // Four neighbouring files out of eight, moving on by one each round and wrapping: round 7
      // reads 7, 0, 1 and 2.
      const std::string path = inCache(numbered("cached", static_cast<int>((busyRounds_ + i) % kCacheFiles)));
      calls.run(
          [path](kit::DriveCalls::Call& call) -> kit::RunLoop::Task {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            std::vector<char> bytes(kCacheFileBytes);
            ssize_t got = 0;
            // Ends at the end of the file or on an error; a file that did not open skips the loop.
            while (fd >= 0 && (got = ::read(fd, bytes.data(), bytes.size())) > 0) {
              call.progressed(static_cast<std::uint64_t>(got), bytes.size());
            }
            if (fd >= 0) ::close(fd);
            return {};
          },
          {}, {kit::Drive::appData(), kit::DriveCalls::Urgency::Shown, i});
    }
    // Eight names used in turn, apart from the cached ones, so the folder stops growing and no
    // write touches a file being read.
    const std::string written = inCache(numbered("written", static_cast<int>(busyRounds_ % kCacheFiles)));
    calls.run(
        [written](kit::DriveCalls::Call&) -> kit::RunLoop::Task {
          // Written under another name and then renamed, so the final name does not show a
          // half-written file.
          const std::string temporary = written + ".part";
          std::ofstream(temporary, std::ios::binary) << std::string(kCacheFileBytes, 'c');
          std::rename(temporary.c_str(), written.c_str());
          return {};
        },
        {}, {kit::Drive::appData(), kit::DriveCalls::Urgency::Later, 0, false, true});
  }
}

void CaseRun::want() {
  item_ = photo(kItemName);
  // Taken after the file's status and before the request, so the time covers the request alone.
  wanted_ = CallsClock::now();
  if (case_.isTap()) {
    const auto tapped = [this](const kit::PictureReads::Outcome& outcome) {
      // The want is over, so the destructor must not let go of it.
      itemWant_ = 0;
      answered(outcome.bytes ? kit::PictureFile::Problem::None : outcome.problem);
    };
    itemWant_ = kit::PictureReads::shared().want(item_, kit::PictureReads::Urgency::Asked, 0, tapped);
    return;
  }
  // A loader already showing neighbours is kept, so the item competes with their reads inside the
  // same loader.
  if (!loader_) loader_ = kit::ThumbnailLoader::create(kThumbnailSide, kThumbnailScale);
  loader_->setReady([this](const std::string& path) {
    // The loader calls this for the neighbours' pictures too.
    if (path != item_.path) return;
    if (const auto* result = loader_->cached(item_)) answered(result->problem);
  });
  std::vector<kit::PhotoFile> inView{item_};
  // The item goes first and the neighbours stay in view behind it.
  inView.insert(inView.end(), shown_.begin(), shown_.end());
  loader_->show(inView);
}

void CaseRun::answered(kit::PictureFile::Problem problem) {
  // Only the first answer counts; a later call must not move the time.
  if (answeredAt_) return;
  answeredAt_ = CallsClock::now();
  problem_ = problem;
}

void CaseRun::measureReads(const StandInDrive& drive, CaseOutcome& outcome) const {
  const auto until = answeredAt_.value_or(CallsClock::now());
  for (const auto& read : drive.reads()) {
    // Leaves out the neighbours' reads and whatever was asked before the item was wanted.
    if (read.name != kItemName || read.at < wanted_) continue;
    // A negative value means no read seen yet. It is set before the check below, so a first read
    // that is still held counts here too.
    if (outcome.firstReadSeconds < 0) outcome.firstReadSeconds = secondsOf(read.at - wanted_);
    // An answer time of zero marks a read still held. Reads answered after the item's own answer
    // did not help it and are not counted.
    if (read.answered.time_since_epoch().count() == 0 || read.answered > until) continue;
    ++outcome.readsOfItem;
    outcome.bytesOfItem += read.given;
  }
}

// Every read the drive answered (or holds) in the case, from the neighbours' start.
void CaseRun::printReads(const StandInDrive& drive) const {
  std::fprintf(stderr, "%s: the item wanted at %.3f s\n", case_.id().c_str(), secondsOf(wanted_ - began_));
  for (const auto& read : drive.reads()) {
    if (read.answered.time_since_epoch().count() == 0) {
      std::fprintf(stderr, "  %-12s asked %7zu at %8.3f s, held\n", read.name.c_str(), read.asked,
                   secondsOf(read.at - began_));
    } else {
      std::fprintf(stderr, "  %-12s asked %7zu at %8.3f s, given %7zu at %8.3f s\n", read.name.c_str(), read.asked,
                   secondsOf(read.at - began_), read.given, secondsOf(read.answered - began_));
    }
  }
}

// Call once for each object: the answer and the neighbours' lists are not reset. The report is
// called once, at the end, whether or not the item was answered.
void CaseRun::run(const std::function<void(const CaseOutcome&)>& report, bool logReads) {
  const auto realStart = std::chrono::steady_clock::now();
  // Before anything else here, so that what follows runs on the manual clock; only realSeconds is
  // taken from the steady one.
  kit::Clock::useManual();
  makeFiles();
  CaseOutcome outcome;
  outcome.id = case_.id();
  const auto plain = plainSeconds();
  outcome.plainSeconds = plain.value_or(-1);
  // Long enough to show how far past its bound an item goes.
  const double most = std::max(300.0, 4 * (plain ? case_.boundFor(*plain) : 0));
  StandInDrive drive(drivePath(), kind());
  startNeighbours();
  const auto goOn = [this] {
    neighboursGoOn();
    // Never done, so the drive runs for the whole lead.
    return false;
  };
  // With no neighbours there is nothing to wait for, and the item is wanted at once.
  if (case_.neighbours != DriveCase::Neighbours::None) drive.runUntil(goOn, kLead);
  want();
  drive.runUntil(
      [this] {
        // The taps and busy rounds must keep coming while the item is awaited.
        neighboursGoOn();
        return answeredAt_.has_value();
      },
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(most)));
  // With no answer this is the whole time waited, and the answer keeps its default.
  outcome.seconds = secondsOf(answeredAt_.value_or(CallsClock::now()) - wanted_);
  if (answeredAt_) {
    outcome.answer = problem_ == kit::PictureFile::Problem::None      ? CaseOutcome::Answer::Bytes
                     : problem_ == kit::PictureFile::Problem::TooSlow ? CaseOutcome::Answer::TooSlow
                                                                      : CaseOutcome::Answer::OtherProblem;
  }
  measureReads(drive, outcome);
  if (logReads) printReads(drive);
  outcome.realSeconds = secondsOf(std::chrono::steady_clock::now() - realStart);
  report(outcome);
}

}  // namespace lz::bench
