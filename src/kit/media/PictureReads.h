#pragma once
// The bytes of picture files, read once for whoever wants them at the same time: a thumbnail
// and a tap on the same photo share one read (one call on DriveCalls), the bytes handed to
// both. A read goes on while anyone wants it and is let go once nobody does; its turn is the
// most urgent of those who want it (a tap joining a thumbnail's read raises it to Asked, and
// it goes back down when the tap lets go). Each file's calls share its drive (PhotoFile::drive)
// and are judged by their rate, so a file that stalls is answered as too slow.
//
// A file is never opened again while a read of it is still held in the kernel (let go by
// everyone, or found too slow, its thread not yet back): on a filesystem whose read stalls, an
// open of the very file whose read is held waits for that read, on some kernels for good. A
// want of such a file waits for the held read's thread, and is served by a new read once it is
// back; a want of one found too slow is answered so at once. Used on the main loop only.
#include "kit/foundation/DriveCalls.h"
#include "kit/media/PhotoFile.h"
#include "kit/media/PictureFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kit {

class PictureReads {
 public:
  struct Outcome {
    std::shared_ptr<const std::string> bytes;  // nothing when the file could not be read
    PictureFile::Problem problem = PictureFile::Problem::None;
  };
  using Done = std::function<void(const Outcome& outcome)>;
  using Urgency = DriveCalls::Urgency;

  static PictureReads& shared();

  PictureReads() = default;
  ~PictureReads();
  PictureReads(const PictureReads&) = delete;
  PictureReads& operator=(const PictureReads&) = delete;

  // Wants the file's bytes: joins the read of it under way or begins one. `done` runs once on
  // the main loop, unless the want is let go first. Answers the want's number.
  std::uint64_t want(const PhotoFile& file, Urgency urgency, Done done);
  // The want now waits with this urgency (a thumbnail scrolled away or back).
  void setUrgency(std::uint64_t want, Urgency urgency);
  // The want is no one's any more: its `done` will not run.
  void letGo(std::uint64_t want);
  // What the read serving the want has done so far; nothing once it has answered.
  std::shared_ptr<const DriveCalls::Progress> progress(std::uint64_t want) const;

  // Reads begun so far, reads someone wants, and reads nobody waits for whose thread is not
  // back yet (tests).
  std::size_t begunCount() const { return begun_; }
  std::size_t underWayCount() const;
  std::size_t heldCount() const;

 private:
  struct Read;
  void begin(const std::shared_ptr<Read>& read);
  void finish(const std::shared_ptr<Read>& read, std::uint64_t call, const Outcome& outcome, bool returned);
  void callGone(const std::shared_ptr<Read>& read, std::uint64_t call);
  void settle(std::map<std::string, std::shared_ptr<Read>>::iterator found);
  void retune(Read& read);

  std::map<std::string, std::shared_ptr<Read>> reads_;  // by path
  std::map<std::uint64_t, std::string> pathOfWant_;
  std::uint64_t nextWant_ = 1;
  std::size_t begun_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kit
