#pragma once
// Finding codes in pictures, through ZXing-C++ in the code module (liblanzhi-codes.so), loaded
// on the first picture read.
#include "kit/foundation/WorkBudget.h"
#include "kit/media/Image.h"
#include "kit/media/MetadataObject.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kit {

class CodeDetector {
 public:
  // The codes of the given types found in the frame, within `region` (frame pixels) when
  // one is given, in the order the detector lists them: one call of the reader, which also
  // searches the frame shrunk by 3, 9, ... while its longer side is over 500 pixels.
  static std::vector<MetadataObject> detect(const Image& frame, const std::vector<CodeType>& types,
                                            std::optional<Rect> region = std::nullopt);

  // --- Still pictures ------------------------------------------------------------------
  //
  // A still is read by calls of the reader in a process of its own (CodeReaderProcess), so
  // that its budget ends the search even while a call runs: one call on a picture full of
  // finder-like squares runs for minutes and cannot look at a stop. The reader's processor
  // time is the search's. The search for every code sends all its steps in one request, once
  // the brightness of every size is made; the search that may end at a smaller size sends a
  // second for the whole picture only when it gets there.
  //
  // A still of at most kTileSide x kTileSide pixels is read as a frame is, in one call. A
  // larger one (a photo of up to 8000 x 8000 pixels costs the reader half a second) is read in
  // steps, each one call of the reader on at most kTileSide x kTileSide pixels of its
  // brightness, the budget looked at before each and at each row of the shrinking: at the
  // sizes the one call searches (the picture shrunk by 3, 9, ... while its longer side is over
  // 500 pixels, shrunk as the reader shrinks it), smallest first, each in tiles of kTileSide
  // overlapping by kTileOverlap (a side of at most kLongestUntiledSide in one), the whole
  // picture last. A code found in two tiles is one
  // code, and the codes are listed as the one call lists them: those of the whole picture
  // first, then those only a smaller size showed, each size's top to bottom.
  //
  // The overlap holds every code that the next smaller size may miss, at any angle. The reader
  // reads a code turned by up to 45 degrees whose modules are 3 pixels or more (an upright one
  // from 2), so such a code has modules under 9 pixels at this size. Turned by 45 degrees, a
  // code of up to 56 modules a side (versions 1 to 9) then spans at most 56 x 9 x 1.414 = 713
  // pixels across, and with the 24 pixels around it that the reader's thresholds look at on
  // either side (three of its 8-pixel blocks) 761: it lies wholly inside some tile wherever it
  // is. A larger code reads at a smaller size unless its modules are under 9 pixels here too;
  // such a code is read only where it lies inside one tile. Tiles of 2048 keep the pixels read
  // for an 8000 x 8000 photo where tiles of 1024 overlapping by 384 had them.
  static constexpr int kTileSide = 2048;
  static constexpr int kTileOverlap = 768;
  // Two tiles along a side this long or shorter would overlap by a third of it or more, reading
  // it nearly twice; a stop ends a call whatever its size, so the side is read in one.
  static constexpr int kLongestUntiledSide = 3072;

  enum class StillSearch {
    EveryCode,           // every code the one call finds, in its order
    FirstSizeWithACode,  // ends with the first size, smallest first, that shows a code: its codes
  };
  // How a search ends: found codes; ran its course and found none (verdict Go, couldNotRun
  // false); could not run (couldNotRun); or ended by its budget (Stopped or Spent). Only the
  // first gives codes.
  struct StillSearchOutcome {
    std::vector<MetadataObject> codes;
    // Go: the search ran its course, unless it could not run. Stopped or Spent: the budget
    // ended it.
    WorkBudget::Verdict verdict = WorkBudget::Verdict::Go;
    // The search ended before its course without its budget's end: the memory for the reader
    // could not be made, or a step had no process to read it (none could be started, as on a
    // kernel without pidfds; one ended before answering and could not be replaced; one was
    // taken for hung). What it would have found is unknown, so it gives no codes.
    bool couldNotRun = false;
    int steps = 0;                 // calls of the reader made
    std::uint64_t pixelsRead = 0;  // the pixels handed to them
    // The processor time the reader's process used, and of it what it used after a stop was
    // asked while the search waited for it (its own end included).
    std::chrono::nanoseconds readerCpu{0};
    std::chrono::nanoseconds readerCpuAfterStop{0};
  };
  // QR codes in a still picture (a photo the user picked). `afterStep`, when given, is told
  // after each call of the reader.
  static StillSearchOutcome searchStill(const Image& still, StillSearch how, WorkBudget& budget,
                                        const std::function<void()>& afterStep = {});

  // Every QR code in a whole still picture, with no budget (none when it could not run).
  static std::vector<MetadataObject> detectQRCodes(const Image& still);
};

}  // namespace kit
