/*
 * Joins wants for the same picture path into one read, made by PictureFile::readInTurns and run on
 * the file's drive.
 */
#include "kit/media/PictureReads.h"

namespace kit {

PictureReads& PictureReads::shared() {
  static PictureReads reads(DriveCalls::shared());  // made after the calls, so gone before them
  return reads;
}

PictureReads::PictureReads(DriveCalls& calls) : JoinedCalls(calls, Outcome{nullptr, PictureFile::Problem::TooSlow}) {}

std::uint64_t PictureReads::want(const PhotoFile& file, Urgency urgency, long order, Done done) {
  const std::string path = file.path;
  // The lambda holds its own copy of the path, so it does not depend on `file` outliving this
  // call.
  return JoinedCalls::want(path, urgency, order, std::move(done),
                           {file.drive(), [path] { return PictureFile::readInTurns(path); }, true});
}

}  // namespace kit
