// A file read within bounds: of bytes, and of the time it takes to come in whole.
#include "kit/foundation/Folders.h"
#include "support/PictureFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

using kit::folders::FileRead;

// A file larger than one read, so that its reading is looked at between reads; the time it is
// allowed stands for a filesystem that hands it out too slowly.
TEST(FoldersTest, AFileThatHasNotComeInWholeInItsTimeIsTooSlow) {
  lz::test::PictureFolder scratch;
  scratch.makeFolder();
  const std::string path = (scratch.path() / "large.bin").string();
  const std::string written(3u << 20, 'x');
  std::ofstream(path, std::ios::binary) << written;
  const struct {
    const char* what;
    std::chrono::steady_clock::duration mostTime;
    FileRead outcome;
  } cases[] = {
      {"in its time", kit::folders::kMostReadTime, FileRead::Done},
      {"past its time", std::chrono::steady_clock::duration::zero(), FileRead::TooSlow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileRead outcome = FileRead::Unreadable;
    const auto bytes = kit::folders::readBoundedFile(path, written.size(), outcome, c.mostTime);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(bytes.has_value(), c.outcome == FileRead::Done);
    if (bytes) {
      EXPECT_EQ(*bytes, written);
    }
  }
}

}  // namespace
