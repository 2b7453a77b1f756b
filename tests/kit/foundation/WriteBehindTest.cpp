// A file written behind its changes: changes made while its write waits on the drive fold into one
// write of the newest, with one thread out for the file however many changes come.
#include "kit/foundation/WriteBehind.h"

#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/RunLoop.h"
#include "support/HoldingGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using lz::test::HoldingGate;
using namespace std::chrono_literals;

TEST(WriteBehindTest, ChangesWhileAWriteIsHeldFoldIntoOneWriteOfTheNewestOnOneThread) {
  HoldingGate drive;
  std::mutex mutex;
  std::vector<std::string> written;
  std::vector<std::size_t> toldWrites;
  kit::WriteBehind file(
      [&](std::string_view bytes) {
        if (bytes == "0") drive.hold();
        const std::lock_guard lock(mutex);
        written.emplace_back(bytes);
        return true;
      },
      [&](bool landed, std::size_t writes) {
        EXPECT_TRUE(landed);
        toldWrites.push_back(writes);
      });
  auto& calls = kit::DriveCalls::shared();
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return calls.isIdle(); }, 30)) << "nothing else out";
  file.later("0");
  ASSERT_TRUE(drive.waitForHolding(1));
  for (int change = 1; change <= 10; ++change) file.later(std::to_string(change));
  std::this_thread::sleep_for(50ms);  // room for any other call to begin
  EXPECT_EQ(calls.runningCount() + calls.waitingCount(), 1u) << "one call out for the file";
  drive.release();
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return calls.isIdle(); }, 30));
  EXPECT_EQ(written, (std::vector<std::string>{"0", "10"}));
  EXPECT_EQ(toldWrites, (std::vector<std::size_t>{2}));
  kit::RunLoop::main().reset();
}

// The program's last write, given while a write behind is held on the drive: it lands after that
// one, and the older bytes still waiting never follow it.
TEST(WriteBehindTest, AWriteNowLandsAfterTheOneHeldAndWhatWaitedIsDropped) {
  HoldingGate drive;
  std::mutex mutex;
  std::vector<std::string> written;
  kit::WriteBehind file([&](std::string_view bytes) {
    if (bytes == "0") drive.hold();
    const std::lock_guard lock(mutex);
    written.emplace_back(bytes);
    return true;
  });
  auto& calls = kit::DriveCalls::shared();
  file.later("0");
  ASSERT_TRUE(drive.waitForHolding(1));
  file.later("1");
  std::thread wakes([&] {
    std::this_thread::sleep_for(50ms);
    drive.release();
  });
  EXPECT_TRUE(file.now("2"));
  wakes.join();
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return calls.isIdle(); }, 30));
  EXPECT_EQ(written, (std::vector<std::string>{"0", "2"}));
  kit::RunLoop::main().reset();
}

}  // namespace
