#include "kit/foundation/UserDefaults.h"

#include "kit/foundation/DataFolder.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/RunLoop.h"
#include "support/HeldCallThreads.h"
#include "support/HeldFileRead.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using kit::Json;
using kit::UserDefaults;

class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lanzhi-defaults-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "defaults.json").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  static void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static unsigned mode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(UserDefaultsTest, ValuesSurviveARestart) {
  {
    UserDefaults defaults(path_);
    defaults.setObject("token", Json("abc"));
    defaults.setObject("audit", Json(2));
    defaults.setObject("notFirstRun", Json(true));
    defaults.setObject("money", Json(12.5));
    defaults.setObject("list", Json::array({1, "two"}));
    defaults.setObject("gone", Json("x"));
    defaults.setObject("gone", std::nullopt);
    defaults.setObject("alsoGone", Json("y"));
    defaults.setObject("alsoGone", Json(nullptr));
    EXPECT_TRUE(defaults.synchronize());
  }
  UserDefaults again(path_);
  EXPECT_EQ(again.objectForKey("token"), Json("abc"));
  EXPECT_EQ(again.objectForKey("audit"), Json(2));
  EXPECT_EQ(again.objectForKey("notFirstRun"), Json(true));
  EXPECT_EQ(again.objectForKey("money"), Json(12.5));
  EXPECT_EQ(again.objectForKey("list"), Json::array({1, "two"}));
  EXPECT_EQ(again.objectForKey("gone"), std::nullopt);
  EXPECT_EQ(again.objectForKey("alsoGone"), std::nullopt);
  EXPECT_EQ(again.objectForKey("neverSet"), std::nullopt);
  again.removeObjectForKey("token");
  again.synchronize();
  EXPECT_EQ(UserDefaults(path_).objectForKey("token"), std::nullopt);
}

TEST_F(UserDefaultsTest, ReadersFollowTheValueRules) {
  UserDefaults defaults(path_);
  defaults.setObject("userId", Json(12));
  defaults.setObject("isPrepay", Json("1"));
  defaults.setObject("level", Json(" 3"));
  EXPECT_EQ(defaults.stringForKey("userId"), "12");
  EXPECT_EQ(defaults.stringForKey("missing"), "");
  EXPECT_EQ(defaults.integerForKey("isPrepay"), 1);
  EXPECT_EQ(defaults.integerForKey("level"), 3);
  EXPECT_EQ(defaults.integerForKey("missing"), 0);
  EXPECT_TRUE(defaults.boolForKey("isPrepay"));
  EXPECT_FALSE(defaults.boolForKey("missing"));
}

TEST_F(UserDefaultsTest, FileIsPrivateAndFoldersAreMadeAsNeeded) {
  const mode_t old = ::umask(0);  // even a permissive umask gives a private file
  std::string nested = (dir_ / "a" / "b" / "defaults.json").string();
  UserDefaults defaults(nested);
  defaults.setObject("token", Json("secret"));
  defaults.synchronize();
  ::umask(old);
  EXPECT_EQ(mode(nested), 0600u);
  EXPECT_EQ(mode(nested + ".bak"), 0600u);
  EXPECT_EQ(mode(dir_ / "a"), 0700u);
  EXPECT_EQ(mode(dir_ / "a" / "b"), 0700u);
  // Rewrites keep the mode and leave no temporary files behind.
  defaults.setObject("token", Json("other"));
  defaults.synchronize();
  EXPECT_EQ(mode(nested), 0600u);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_ / "a" / "b")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"defaults.json", "defaults.json.bak"}));
}

TEST_F(UserDefaultsTest, DamagedFileKeepsTheLastGoodState) {
  {
    UserDefaults defaults(path_);
    defaults.setObject("token", Json("abc"));
    defaults.setObject("money", Json("99.00"));
  }
  const std::string damaged[] = {
      "",                          // cut before the first byte
      "{\n\t\"token\": \"abc\",\n",  // cut half way
      "[1, 2]",                    // not an object
      "null",
      std::string("\0\xff\xfe{", 4),
  };
  for (const auto& bytes : damaged) {
    write(path_, bytes);
    UserDefaults reopened(path_);
    EXPECT_EQ(reopened.objectForKey("token"), Json("abc"));
    EXPECT_EQ(reopened.objectForKey("money"), Json("99.00"));
    EXPECT_EQ(read(path_), bytes) << "reading repairs nothing";
  }
  // The next write replaces the damaged file with the whole current state.
  UserDefaults reopened(path_);
  reopened.setObject("level", Json("2"));
  reopened.synchronize();
  UserDefaults after(path_);
  EXPECT_EQ(after.objectForKey("token"), Json("abc"));
  EXPECT_EQ(after.objectForKey("level"), Json("2"));
  EXPECT_TRUE(kit::parseJson(read(path_)).is_object());
  EXPECT_EQ(mode(path_), 0600u);
}

TEST_F(UserDefaultsTest, BothCopiesDamagedStartsEmptyWithoutCrashing) {
  {
    UserDefaults defaults(path_);
    defaults.setObject("token", Json("abc"));
  }
  write(path_, "{\"tok");
  write(path_ + ".bak", "garbage");
  UserDefaults reopened(path_);
  EXPECT_TRUE(reopened.dictionaryRepresentation().empty());
  reopened.setObject("token", Json("new"));
  reopened.synchronize();
  EXPECT_EQ(UserDefaults(path_).objectForKey("token"), Json("new"));
}

TEST_F(UserDefaultsTest, ARemovedFileStartsEmpty) {
  {
    UserDefaults defaults(path_);
    defaults.setObject("token", Json("abc"));
  }
  fs::remove(path_);
  EXPECT_TRUE(UserDefaults(path_).dictionaryRepresentation().empty());
}

TEST_F(UserDefaultsTest, ReloadSeesWhatAnotherWriterStored) {
  UserDefaults first(path_);
  UserDefaults second(path_);
  first.setObject("token", Json("abc"));
  first.synchronize();
  EXPECT_EQ(second.objectForKey("token"), std::nullopt);
  second.reload();
  EXPECT_EQ(second.objectForKey("token"), Json("abc"));
}

TEST_F(UserDefaultsTest, AFailedWriteKeepsTheValueAndTriesAgain) {
  write(dir_ / "blocker", "a file where a folder should be");
  UserDefaults defaults((dir_ / "blocker" / "defaults.json").string());
  defaults.setObject("token", Json("abc"));
  EXPECT_FALSE(defaults.synchronize());
  EXPECT_FALSE(defaults.lastSaveSucceeded());
  EXPECT_EQ(defaults.objectForKey("token"), Json("abc"));
  fs::remove(dir_ / "blocker");
  defaults.setObject("token", Json("abc"));  // the same value, written now
  EXPECT_TRUE(defaults.synchronize());
  EXPECT_TRUE(defaults.lastSaveSucceeded());
  EXPECT_EQ(UserDefaults(defaults.path()).objectForKey("token"), Json("abc"));
}

TEST_F(UserDefaultsTest, TextThatIsNotUtf8IsStoredWithoutThrowing) {
  UserDefaults defaults(path_);
  EXPECT_NO_THROW(defaults.setObject("name", Json(std::string("\xff\xfe"))));
  EXPECT_TRUE(defaults.synchronize());
  EXPECT_TRUE(UserDefaults(path_).objectForKey("name"));
}

TEST_F(UserDefaultsTest, OpeningRemovesTheTemporaryFilesOfKilledWrites) {
  {
    UserDefaults defaults(path_);
    defaults.setObject("token", Json("abc"));
  }
  // What a write killed between making its temporary file and renaming it leaves behind: a
  // full copy of the session under mkostemp's name, for the file and for its copy.
  const std::string session = read(path_);
  const std::vector<std::string> stale = {"defaults.json.Ab3xY9", "defaults.json.000000", "defaults.json.bak.Q1w2E3"};
  const std::vector<std::string> kept = {"defaults.json.bak", "defaults.json.notes", "defaults.json.Ab3xY9z",
                                         "defaults.json.Ab-xY9", "other.json.Ab3xY9", "defaults.json.bak.Q1w2E"};
  for (const auto& name : stale) write(dir_ / name, session);
  for (const auto& name : kept) {
    if (!fs::exists(dir_ / name)) write(dir_ / name, "{}");
  }
  fs::create_directory(dir_ / "defaults.json.Fold3r");
  auto namesInFolder = [this] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  std::vector<std::string> expected = kept;
  expected.push_back("defaults.json");
  expected.push_back("defaults.json.Fold3r");
  std::sort(expected.begin(), expected.end());

  UserDefaults reopened(path_);
  EXPECT_EQ(namesInFolder(), expected);
  EXPECT_EQ(reopened.objectForKey("token"), Json("abc"));

  // The standard store cleans up as it is pointed at a file too.
  for (const auto& name : stale) write(dir_ / name, session);
  const std::string before = UserDefaults::standard().path();
  UserDefaults::useFile(path_);
  EXPECT_EQ(namesInFolder(), expected);
  UserDefaults::useFile(before);
}

Json nestedLists(std::size_t depth) {
  Json value = 1;
  for (std::size_t i = 0; i < depth; ++i) {
    Json list = Json::array();
    list.push_back(std::move(value));
    value = std::move(list);
  }
  return value;
}

TEST_F(UserDefaultsTest, AValueTooDeepToReadBackIsRefusedAndTheKeyKeepsItsValue) {
  UserDefaults defaults(path_);
  defaults.setObject("deep", Json("before"));
  for (std::size_t depth : {256u, 257u, 100000u}) {
    defaults.setObject("deep", nestedLists(depth));
    EXPECT_EQ(defaults.objectForKey("deep"), Json("before")) << depth;
  }
  // The deepest value kept still reads back: the file holds it one level further down.
  defaults.setObject("deepest", nestedLists(255));
  EXPECT_TRUE(defaults.synchronize());
  UserDefaults again(path_);
  EXPECT_EQ(again.objectForKey("deep"), Json("before"));
  ASSERT_TRUE(again.objectForKey("deepest"));
  EXPECT_EQ(again.objectForKey("deepest")->dump().size(), 2u * 255 + 1);
}

TEST_F(UserDefaultsTest, StandardStoreFollowsTheDataFolderAndUseFile) {
  const char* old = std::getenv("LANZHI_DATA_DIR");
  std::string saved = old ? old : "";
  ::setenv("LANZHI_DATA_DIR", dir_.c_str(), 1);
  EXPECT_EQ(kit::DataFolder::path(), dir_.string());
  if (old) ::setenv("LANZHI_DATA_DIR", saved.c_str(), 1);
  else ::unsetenv("LANZHI_DATA_DIR");

  const std::string before = UserDefaults::standard().path();
  UserDefaults::useFile(path_);
  UserDefaults::standard().setObject("token", Json("abc"));
  UserDefaults::standard().synchronize();
  EXPECT_EQ(UserDefaults(path_).objectForKey("token"), Json("abc"));
  UserDefaults::useFile(before);
}

// A turn's changes are written once, at its end, off the loop: while no thread made for
// waiting is free the loop turns and nothing is written; the changes of the turns meanwhile
// fold into one write of the newest state once a thread is free.
TEST_F(UserDefaultsTest, ChangesOfOneTurnAreWrittenOnceOffTheLoop) {
  kit::RunLoop::main().reset();
  const auto written = [](const UserDefaults& defaults, std::size_t count) {
    return kit::RunLoop::main().runUntil(
        [&] { return defaults.writeCount() == count && kit::DriveCalls::shared().isIdle(); }, 30);
  };
  UserDefaults defaults(path_);
  for (int key = 0; key < 22; ++key) defaults.setObject("key" + std::to_string(key), Json(key));
  EXPECT_EQ(defaults.writeCount(), 0u) << "nothing is written inside the turn";
  EXPECT_FALSE(fs::exists(path_));
  kit::RunLoop::main().runOnce();
  ASSERT_TRUE(written(defaults, 1));
  EXPECT_EQ(UserDefaults(path_).dictionaryRepresentation().size(), 22u);

  {
    lz::test::HeldCallThreads held;
    defaults.setObject("key0", Json("changed"));
    defaults.removeObjectForKey("key1");
    for (int turn = 0; turn < 5; ++turn) kit::RunLoop::main().runOnce();
    defaults.setObject("key2", Json("later"));
    for (int turn = 0; turn < 5; ++turn) kit::RunLoop::main().runOnce();
    EXPECT_EQ(defaults.writeCount(), 1u) << "the loop turns while the write waits for a thread";
    EXPECT_EQ(UserDefaults(path_).objectForKey("key0"), Json(0));
  }
  ASSERT_TRUE(written(defaults, 2)) << "the two turns' changes, in one write";
  EXPECT_EQ(UserDefaults(path_).objectForKey("key0"), Json("changed"));
  EXPECT_EQ(UserDefaults(path_).objectForKey("key1"), std::nullopt);
  EXPECT_EQ(UserDefaults(path_).objectForKey("key2"), Json("later"));
}

// A write given before a later state was written here (synchronize) never puts the older state
// back, whichever ends last.
TEST_F(UserDefaultsTest, AnOlderWriteNeverReplacesANewerState) {
  kit::RunLoop::main().reset();
  UserDefaults defaults(path_);
  {
    lz::test::HeldCallThreads held;
    defaults.setObject("level", Json("old"));
    kit::RunLoop::main().runOnce();  // handed off; it waits for a thread
    defaults.setObject("level", Json("new"));
    EXPECT_TRUE(defaults.synchronize());
  }
  ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::DriveCalls::shared().isIdle(); }, 30));
  EXPECT_EQ(UserDefaults(path_).objectForKey("level"), Json("new"));
}

TEST_F(UserDefaultsTest, PendingChangesAreWrittenWhenTheTurnIsDroppedOrTheStoreGoes) {
  {
    UserDefaults defaults(path_);
    defaults.setObject("token", Json("abc"));
    kit::RunLoop::main().reset();  // the posted write is dropped unrun: it writes as it goes
    EXPECT_EQ(defaults.writeCount(), 1u);
    defaults.setObject("level", Json("2"));  // a new turn's write is posted again
  }
  kit::RunLoop::main().runOnce();  // the store is gone: its posted write does nothing
  UserDefaults again(path_);
  EXPECT_EQ(again.objectForKey("token"), Json("abc"));
  EXPECT_EQ(again.objectForKey("level"), Json("2")) << "written when the store went";
}

// The app's store is read off the loop: while its read is held in the drive, the store holds
// only what was set meanwhile, and nothing of it reaches the disk however the app asks; once the
// read is in, what was set is applied over the stored state and written.
TEST_F(UserDefaultsTest, NothingIsWrittenOverAStoredStateNotYetReadAndWhatWasSetIsAppliedOverIt) {
  kit::RunLoop::main().reset();
  {
    UserDefaults stored(path_);
    stored.setObject("token", Json("abc"));
    stored.setObject("money", Json("99.00"));
    stored.setObject("level", Json("1"));
  }
  const std::string onDisk = read(path_);
  bool told = false;
  {
    lz::test::HeldFileReads reads("defaults.json");
    UserDefaults defaults(path_, UserDefaults::Read::OffTheLoop);
    ASSERT_TRUE(reads.waitForHeld(1));
    EXPECT_FALSE(defaults.isRead());
    defaults.whenRead([&] { told = true; });
    defaults.setObject("level", Json("2"));
    defaults.removeObjectForKey("money");  // stored, though not here yet
    defaults.setObject("draft", Json("kept"));
    defaults.removeObjectForKey("draft");
    EXPECT_EQ(defaults.dictionaryRepresentation(), Json({{"level", "2"}}));
    for (int turn = 0; turn < 5; ++turn) kit::RunLoop::main().runOnce(0);
    defaults.writeBeforeTheEnd();
    EXPECT_FALSE(defaults.synchronize()) << "the disk does not hold what was set";
    EXPECT_EQ(defaults.writeCount(), 0u);
    EXPECT_EQ(read(path_), onDisk);
    EXPECT_FALSE(told);
    EXPECT_EQ(reads.readsOnTheMainThread(), 0u);
    reads.release();
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] { return defaults.writeCount() == 1 && kit::DriveCalls::shared().isIdle(); }, 30));
    EXPECT_TRUE(told);
    EXPECT_EQ(defaults.dictionaryRepresentation(), Json({{"token", "abc"}, {"level", "2"}}));
  }
  EXPECT_EQ(UserDefaults(path_).dictionaryRepresentation(), Json({{"token", "abc"}, {"level", "2"}}));
  EXPECT_EQ(kit::parseJson(read(path_ + ".bak")), Json({{"token", "abc"}, {"level", "2"}}));
}

// Opening the app's store does nothing on the caller's thread: with every thread of the data
// folder's lane held, it returns at once, the temporaries of killed writes still there, and they
// go with the read once a thread is free.
TEST_F(UserDefaultsTest, OpeningOffTheLoopLeavesTheDriveToAThreadMadeForWaiting) {
  kit::RunLoop::main().reset();
  write(path_, R"({"token": "abc"})");
  write(dir_ / "defaults.json.Ab3xY9", R"({"token": "older"})");
  std::optional<UserDefaults> defaults;
  {
    lz::test::HeldCallThreads held;
    defaults.emplace(path_, UserDefaults::Read::OffTheLoop);
    for (int turn = 0; turn < 5; ++turn) kit::RunLoop::main().runOnce(0);
    EXPECT_FALSE(defaults->isRead());
    EXPECT_TRUE(fs::exists(dir_ / "defaults.json.Ab3xY9"));
  }
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return defaults->isRead(); }, 30));
  EXPECT_EQ(defaults->objectForKey("token"), Json("abc"));
  EXPECT_FALSE(fs::exists(dir_ / "defaults.json.Ab3xY9"));
  ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::DriveCalls::shared().isIdle(); }, 30));
}

TEST_F(UserDefaultsTest, AKillAfterTheWriteLosesNothing) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    UserDefaults defaults(path_);
    for (int key = 0; key < 22; ++key) defaults.setObject("key" + std::to_string(key), Json(key));
    defaults.synchronize();
    defaults.setObject("late", Json("not flushed"));
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  UserDefaults after(path_);
  EXPECT_EQ(after.dictionaryRepresentation().size(), 22u);
  EXPECT_EQ(after.objectForKey("key21"), Json(21));
  EXPECT_EQ(after.objectForKey("late"), std::nullopt) << "a change of the turn the kill cut short";
}

// The app's own path: changes made on the loop, written off it as the app writes them. Killed at
// any moment, the program leaves the file whole, holding a change made less than a second before
// the kill: what it had shown before that is never lost.
TEST_F(UserDefaultsTest, AKillLosesAtMostTheLastSecondOfChanges) {
  const auto monotonicNow = [] {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  };
  for (int kill = 0; kill < 5; ++kill) {
    SCOPED_TRACE(kill);
    fs::remove(path_);
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>(LANZHI_SESSION_WRITER), path_.data(), nullptr};
    pid_t writer = 0;
    ASSERT_EQ(::posix_spawn(&writer, LANZHI_SESSION_WRITER, &actions, nullptr, argv, environ), 0);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    FILE* lines = ::fdopen(out[0], "r");
    std::map<long, long long> madeAt;
    long change = 0;
    long long at = 0;
    long long first = 0;
    const long long runFor = (300 + 170LL * kill) * 1000000LL;
    long long killedAt = 0;
    while (std::fscanf(lines, "%ld %lld", &change, &at) == 2) {
      madeAt[change] = at;
      if (first == 0) first = at;
      if (killedAt == 0 && at - first >= runFor) {
        ::kill(writer, SIGKILL);
        killedAt = monotonicNow();
      }
    }
    std::fclose(lines);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended of itself: " << status;
    ASSERT_NE(killedAt, 0);
    ASSERT_TRUE(Json::accept(read(path_))) << "the file is whole";
    UserDefaults after(path_);
    const long onDisk = static_cast<long>(after.integerForKey("change"));
    ASSERT_TRUE(madeAt.count(onDisk)) << onDisk;
    EXPECT_GE(madeAt[onDisk], killedAt - 1000000000LL)
        << "the disk held change " << onDisk << " of " << madeAt.rbegin()->first;
  }
}

}  // namespace
