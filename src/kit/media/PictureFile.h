#pragma once
// A picture file of the user's (a photo to pick, the camera's stand-in picture), read as data
// only and within bounds: a regular file of at most kMaxBytes, PNG or JPEG by its signature,
// of at most kMaxSide pixels a side as the decoding library read its header, and no more
// costly to decode than the decoders' bounds allow. The size is judged before anything is
// decoded, so a huge or hostile file costs a header's read, never a hang. Its bytes are read
// on a thread made for waiting (readInTurns, on DriveCalls), bounded by their count, and by their
// rate as the call judges it; they are decoded on a worker (decode), within a CPU budget that
// begins once they are all in.
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/Folders.h"
#include "kit/media/Image.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

namespace kit {

class PictureFile {
 public:
  static constexpr int kMaxMegabytes = 40;
  static constexpr std::uintmax_t kMaxBytes = std::uintmax_t{kMaxMegabytes} * 1024u * 1024u;
  static constexpr int kMaxSide = 8000;

  // CannotOpen: no regular file could be opened under the name (gone, not this user's to read,
  // a folder or a FIFO, its drive answering with an error). Unreadable: opened, then a read of
  // it failed. TooSlow: its bytes came under the low mark of DriveCalls (a stalled or trickling
  // drive).
  enum class Problem {
    None, CannotOpen, Unreadable, NotAPicture, TooManyBytes, TooManyPixels, TooCostly, TooSlow, Broken, Unsupported,
    Stopped
  };

  struct Result {
    ImagePtr image;
    Problem problem = Problem::None;
  };

  // Whether the name ends in .png, .jpg or .jpeg (any case): the files a folder offers.
  static bool hasPictureName(std::string_view name);

  // A file's bytes, or why there are none.
  struct Bytes {
    std::shared_ptr<const std::string> bytes;
    Problem problem = Problem::None;
  };
  using Turn = std::function<std::optional<Bytes>(DriveCalls::Call& call)>;
  // The read of a regular file of at most kMaxBytes in turns on a thread made for waiting: each
  // turn a step of it (its progress told to the call), the bytes once it is over.
  static Turn readInTurns(const std::string& path);
  // Why a file's reading gave no bytes.
  static Problem problemOf(folders::FileRead outcome);

  // The whole picture of the file's bytes, or why not; Stopped once `stop` asks for a stop.
  static Result decode(std::string_view bytes, const std::stop_token& stop = {});
  // A side x side square of the picture's middle at `scale`, decoded at a reduced size where
  // the format allows (JPEG), or why not.
  static Result decodeThumbnail(std::string_view bytes, int side, double scale = 1.0, const std::stop_token& stop = {});

  // Tests and tools: the file read and decoded on this thread, whole or as a thumbnail of
  // `thumbnailSide` (when above 0).
  static Result readHere(const std::string& path, int thumbnailSide = 0, double scale = 1.0,
                         const std::stop_token& stop = {});

 private:
  static Result decodeAt(std::string_view bytes, int thumbnailSide, double scale, const std::stop_token& stop);
};

}  // namespace kit
