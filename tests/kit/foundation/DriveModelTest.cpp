// A drive's wait and rate, told apart by reads of different sizes: a turn asks what its bytes
// take about a second beyond the wait to bring, never less because a read took long for a reason
// its size does not change.
#include "kit/foundation/DriveModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using kit::DriveModel;
using namespace std::chrono_literals;

constexpr double KB = 1024;

struct Read {
  double bytes;
  double seconds;
};

DriveModel modelOf(const std::vector<Read>& reads) {
  DriveModel model;
  auto at = DriveModel::Clock::time_point{} + 1h;
  for (const auto& read : reads) {
    at += std::chrono::duration_cast<DriveModel::Clock::duration>(std::chrono::duration<double>(read.seconds));
    model.add(read.bytes, read.seconds, at);
  }
  return model;
}

TEST(DriveModelTest, TellsTheWaitFromTheRateAndSizesTurnsBeyondTheWait) {
  const struct {
    const char* what;
    std::vector<Read> reads;
    double wait;
    double bytesPerSecond;  // 0: unbounded
    std::size_t turn;
  } cases[] = {
      {"a share at 20 KB/s", {{16 * KB, 0.8}, {8 * KB, 0.4}}, 0, 20 * KB, 20 << 10},
      {"2 s a read, unbounded", {{16 * KB, 2}, {8 * KB, 2}}, 2, 0, DriveModel::kMostRead},
      // A wait longer than half a second: the bytes take twice as long as the wait.
      {"2 s a read at 20 KB/s", {{16 * KB, 2.8}, {32 * KB, 3.6}}, 2, 20 * KB, 80 << 10},
      {"0.5 s a read at 20 KB/s", {{16 * KB, 1.3}, {8 * KB, 0.9}}, 0.5, 20 * KB, 20 << 10},
      {"a local disk", {{16 * KB, 0.0001}, {1024 * KB, 0.005}}, 0, 200 * 1024 * KB, DriveModel::kMostRead},
      {"a slow link of 2 KB/s", {{16 * KB, 8}, {4 * KB, 2}}, 0, 2 * KB, DriveModel::kLeastRead},
      // Larger reads that came clearly sooner took their share of a link beside others.
      {"a link shared", {{8 * KB, 2}, {16 * KB, 1}}, 0, 8 * KB, 8 << 10},
      // A drive that woke: its wait is never above its quickest read.
      {"a drive that woke", {{4 * KB, 1.0}, {64 * KB, 2.0}, {4 * KB, 0.5}}, 0.5, 48 * KB, 48 << 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DriveModel model = modelOf(c.reads);
    EXPECT_NEAR(model.wait(), c.wait, 0.01);
    if (c.bytesPerSecond > 0) {
      EXPECT_NEAR(1 / model.secondsPerByte(), c.bytesPerSecond, c.bytesPerSecond * 0.02);
    } else {
      EXPECT_EQ(model.secondsPerByte(), 0);
    }
    EXPECT_EQ(model.turnBytes(), c.turn);
  }
}

// Reads all of one size cannot tell a wait from a rate (a second a read of 16 KB: a share of
// 16 KB/s, or a drive that answers after a second): the next turn asks another size (twice as
// much, or half after reads as large as the plain way's), and its time tells.
TEST(DriveModelTest, ReadsOfOneSizeAreToldApartByATurnOfAnotherSize) {
  const struct {
    const char* what;
    double size;
    std::size_t probe;
    double probeTakes;
    std::size_t turn;
  } cases[] = {
      {"a share of 16 KB/s, small reads", 16 * KB, 32 << 10, 2.0, 16 << 10},
      {"a drive that answers after a second, small reads", 16 * KB, 32 << 10, 1.0, DriveModel::kMostRead},
      {"a share of 128 KB/s, plain reads", 128 * KB, 64 << 10, 0.5, 128 << 10},
      {"a drive that answers after a second, plain reads", 128 * KB, 64 << 10, 1.0, DriveModel::kMostRead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DriveModel model = modelOf({{c.size, 1}, {c.size, 1}, {c.size, 1}});
    ASSERT_EQ(model.turnBytes(), c.probe);
    model.add(static_cast<double>(c.probe), c.probeTakes, DriveModel::Clock::time_point{} + 1h + 4s);
    EXPECT_EQ(model.turnBytes(), c.turn);
  }
}

// Reads that take long for a reason their size does not change: the turns grow, where a rate of
// bytes over time would shrink them read after read.
TEST(DriveModelTest, ADriveSlowToAnswerIsAskedMoreAsItAnswers) {
  DriveModel model;
  auto at = DriveModel::Clock::time_point{} + 1h;
  std::size_t asked = DriveModel::kLeastRead;
  for (int read = 0; read < 6; ++read) {
    at += 2s;
    model.add(static_cast<double>(asked), 2.0, at);
    const std::size_t next = model.turnBytes();
    EXPECT_GE(next, read == 0 ? DriveModel::kLeastRead : asked) << "read " << read;
    asked = next;
  }
  EXPECT_EQ(asked, DriveModel::kMostRead);
  EXPECT_NEAR(model.expectedSeconds(static_cast<double>(asked)), 2.0, 0.01);
}

// A drive is link-bound where a turn is mostly its bytes: its turns then move one at a time, and
// a drive both slow to answer and slow to carry must not fall either side by the arithmetic's
// noise (its turns sized to twice the wait would otherwise sit on the line).
TEST(DriveModelTest, ADriveIsLinkBoundWhereATurnIsMostlyItsBytes) {
  const struct {
    const char* what;
    std::vector<Read> reads;
    bool linkBound;
  } cases[] = {
      {"a share at 20 KB/s", {{16 * KB, 0.8}, {8 * KB, 0.4}}, true},
      {"0.5 s a read at 20 KB/s", {{16 * KB, 1.3}, {8 * KB, 0.9}}, true},
      {"the same, a little slower to answer", {{16 * KB, 1.3}, {8 * KB, 0.905}}, true},
      {"the same, a little quicker to answer", {{16 * KB, 1.3}, {8 * KB, 0.895}}, true},
      {"2 s a read at 20 KB/s", {{16 * KB, 2.8}, {32 * KB, 3.6}}, true},
      {"2 s a read, unbounded", {{16 * KB, 2}, {8 * KB, 2}}, false},
      {"2 s a read at 1 MB/s, turns of a megabyte", {{512 * KB, 2.5}, {1024 * KB, 3.0}}, false},
      {"a local disk", {{16 * KB, 0.0001}, {1024 * KB, 0.005}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(modelOf(c.reads).linkBound(), c.linkBound);
  }
  EXPECT_FALSE(DriveModel().linkBound()) << "nothing measured";
}

TEST(DriveModelTest, BeforeAnyReadItAsksLittleAndNoiseNeverMakesTheWaitNegative) {
  const DriveModel fresh;
  EXPECT_FALSE(fresh.measured());
  EXPECT_EQ(fresh.turnBytes(), DriveModel::kLeastRead);

  const DriveModel noisy = modelOf({{16 * KB, 0.5}, {32 * KB, 2.0}});
  EXPECT_GE(noisy.wait(), 0);
  EXPECT_GT(noisy.secondsPerByte(), 0);
  EXPECT_LE(noisy.expectedSeconds(16 * KB), 1.0);

}

// What is older than the span, or beyond the last few reads, is forgotten: a drive that changed
// is judged by what it does now.
TEST(DriveModelTest, OnlyRecentReadsCount) {
  DriveModel model;
  auto at = DriveModel::Clock::time_point{} + 1h;
  for (const Read read : {Read{16 * KB, 2}, Read{8 * KB, 2}}) {
    at += 2s;
    model.add(read.bytes, read.seconds, at);
  }
  ASSERT_NEAR(model.wait(), 2, 0.01);
  at += DriveModel::kSpan + 1s;
  model.add(16 * KB, 0.8, at);
  at += 1s;
  model.add(20 * KB, 1.0, at);
  EXPECT_NEAR(model.wait(), 0, 0.01) << "now a share";
  EXPECT_NEAR(1 / model.secondsPerByte(), 20 * KB, 1);
  for (int read = 0; read < 2 * static_cast<int>(DriveModel::kPoints); ++read) {
    at += 1ms;
    model.add(1024 * KB, 0.005, at);
  }
  EXPECT_GE(model.turnBytes(), DriveModel::kMostRead / 2) << "now a local disk";
  model.forgetBefore(at + DriveModel::kSpan + 1s);
  EXPECT_FALSE(model.measured()) << "not read for a while: not known";
  EXPECT_EQ(model.turnBytes(), DriveModel::kLeastRead);
  EXPECT_EQ(model.wait(), 0);
}

}  // namespace
