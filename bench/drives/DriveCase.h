#pragma once
// One case of the drives' sweep: a drive (its wait before each read's bytes and its link's rate),
// what else waits on it or in the app meanwhile, and the sound item measured beside that. Its id
// names it in the table and on the command line: "WAIT/RATE/NEIGHBOURS/ITEM", e.g.
// "2s/unbounded/none/tap-516KB".
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lz::bench {

struct DriveCase {
  enum class Neighbours {
    None,
    Grid,            // a grid of 28 photos whose thumbnails are wanted
    NeverAnswering,  // 40 files whose reads never return, wanted
    Drips,           // 4 files that drip, wanted
    StuckTaps,       // 10 taps on files whose reads never return
    BusyDataFolder,  // the app's own calls, the session's writes, the image cache's reads
  };
  enum class Item {
    Tap,        // a photo a person taps (a picker's read of it, Urgency::Asked)
    Thumbnail,  // a thumbnail in view (through a ThumbnailLoader, first in view)
  };
  struct SoundItem {
    Item kind;
    std::size_t bytes;
    const char* label;
  };

  double waitSeconds = 0;
  double kilobytesPerSecond = 0;  // 0: unbounded
  Neighbours neighbours = Neighbours::None;
  SoundItem item{Item::Tap, 0, ""};

  // Every case of the sweep, the drives slowest to answer last.
  static std::vector<DriveCase> sweep();
  static std::optional<DriveCase> ofId(const std::string& id);

  std::string id() const;
  std::string driveName() const;
  static const char* nameOf(Neighbours neighbours);
  // Whether a tap (bound: 1.5 x plain + 1 s) or a thumbnail (bound: 2 x plain).
  bool isTap() const { return item.kind == Item::Tap; }
  double boundFor(double plainSeconds) const { return isTap() ? 1.5 * plainSeconds + 1 : 2 * plainSeconds; }
};

}  // namespace lz::bench
