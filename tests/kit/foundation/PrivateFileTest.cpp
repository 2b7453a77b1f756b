#include "kit/foundation/PrivateFile.h"

#include "kit/foundation/DocumentsFolder.h"
#include "kit/foundation/Folders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PrivateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lanzhi-private-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    kit::PrivateFile::setUnnamedFilesAllowed(true);
    kit::PrivateFile::setTemporaryNamedHook(nullptr);
    kit::PrivateFile::setLockCall(nullptr);
    ::chmod(dir_.c_str(), 0700);
    fs::remove_all(dir_);
  }

  static std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  static unsigned modeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
  }

  kit::folders::Descriptor openDir() const {
    return kit::folders::Descriptor(::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static bool isTemporary(const std::string& name) {
    return name.rfind(kit::PrivateFile::kTemporaryPrefix, 0) == 0 &&
           name.size() > kit::PrivateFile::kTemporarySuffix.size() &&
           name.substr(name.size() - kit::PrivateFile::kTemporarySuffix.size()) == kit::PrivateFile::kTemporarySuffix;
  }
  static std::string pictureName(int attempt) {
    return attempt == 1 ? std::string("picture.png") : "picture-" + std::to_string(attempt) + ".png";
  }
  // As a cache's sweep: every temporary whose lock is free goes. Answers those that went.
  std::vector<std::string> sweepTemporaries(int folder) const {
    std::vector<std::string> removed;
    for (const std::string& name : entries()) {
      if (isTemporary(name) && kit::PrivateFile::removeUnlessWritten(folder, name.c_str())) removed.push_back(name);
    }
    return removed;
  }

  fs::path dir_;
};

// writeNew and replace both ways: through unnamed files, and through named temporaries as
// where the file system makes no unnamed ones.
class PrivateFileBothWaysTest : public PrivateFileTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    PrivateFileTest::SetUp();
    kit::PrivateFile::setUnnamedFilesAllowed(GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(BothWays, PrivateFileBothWaysTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "UnnamedFiles" : "NamedTemporaries");
                         });

TEST_F(PrivateFileTest, WritesPrivatelyIntoNewPrivateFoldersAndReplacesWholeFiles) {
  const fs::path file = dir_ / "a" / "b" / "key.pem";
  ASSERT_TRUE(kit::PrivateFile::writeAtomically(file.string(), "first"));
  EXPECT_EQ(contentOf(file), "first");
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(modeOf(dir_ / "a"), 0700u);
  EXPECT_EQ(modeOf(dir_ / "a" / "b"), 0700u);

  ::chmod(file.c_str(), 0644);
  ASSERT_TRUE(kit::PrivateFile::writeAtomically(file.string(), "second, longer"));
  EXPECT_EQ(contentOf(file), "second, longer");
  EXPECT_EQ(modeOf(file), 0600u) << "a replaced file is private again";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "a" / "b"), fs::directory_iterator()), 1)
      << "no temporary file is left behind";
}

TEST_F(PrivateFileTest, AFailedWriteLeavesWhatWasThereAndNoTemporaryFile) {
  // A folder in the file's place cannot be replaced by a rename.
  const fs::path occupied = dir_ / "occupied";
  fs::create_directories(occupied / "inside");
  EXPECT_FALSE(kit::PrivateFile::writeAtomically(occupied.string(), "lost"));
  EXPECT_TRUE(fs::is_directory(occupied / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  if (::geteuid() == 0) return;  // root writes into read-only folders
  const fs::path file = dir_ / "key.pem";
  ASSERT_TRUE(kit::PrivateFile::writeAtomically(file.string(), "kept"));
  ::chmod(dir_.c_str(), 0500);
  EXPECT_FALSE(kit::PrivateFile::writeAtomically(file.string(), "lost"));
  ::chmod(dir_.c_str(), 0700);
  EXPECT_EQ(contentOf(file), "kept");
}

TEST_F(PrivateFileTest, TheDocumentsFolderLiesInTheDataFolderAndKeepsItsFilesPrivate) {
  const char* saved = std::getenv("LANZHI_DATA_DIR");
  const std::string savedValue = saved ? saved : "";
  ::setenv("LANZHI_DATA_DIR", (dir_ / "data").c_str(), 1);

  EXPECT_EQ(kit::DocumentsFolder::path(), (dir_ / "data" / "Documents").string());
  EXPECT_EQ(kit::DocumentsFolder::pathFor("AlixPay-RSAPublicKey"),
            (dir_ / "data" / "Documents" / "AlixPay-RSAPublicKey").string());
  EXPECT_FALSE(fs::exists(dir_ / "data")) << "nothing is made before the first write";
  ASSERT_TRUE(kit::DocumentsFolder::writePrivateFile("AlixPay-RSAPublicKey", "pem"));
  EXPECT_EQ(contentOf(dir_ / "data" / "Documents" / "AlixPay-RSAPublicKey"), "pem");
  EXPECT_EQ(modeOf(dir_ / "data" / "Documents"), 0700u);
  EXPECT_EQ(modeOf(dir_ / "data" / "Documents" / "AlixPay-RSAPublicKey"), 0600u);

  if (saved) {
    ::setenv("LANZHI_DATA_DIR", savedValue.c_str(), 1);
  } else {
    ::unsetenv("LANZHI_DATA_DIR");
  }
}

TEST_P(PrivateFileBothWaysTest, TakesTheFirstFreeNameAndNeverReplacesOrFollowsWhatIsThere) {
  std::ofstream(dir_ / "picture.png") << "old";
  std::ofstream(dir_ / "victim") << "victim";
  fs::create_symlink("victim", dir_ / "picture-2.png");
  const auto folder = openDir();

  EXPECT_EQ(kit::PrivateFile::writeNew(folder.get(), "new bytes", 5, pictureName), "picture-3.png");
  EXPECT_EQ(contentOf(dir_ / "picture-3.png"), "new bytes");
  EXPECT_EQ(modeOf(dir_ / "picture-3.png"), 0600u);
  EXPECT_EQ(contentOf(dir_ / "picture.png"), "old");
  EXPECT_EQ(contentOf(dir_ / "victim"), "victim");

  errno = 0;
  EXPECT_FALSE(kit::PrivateFile::writeNew(folder.get(), "lost", 3, pictureName));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(entries(), (std::vector<std::string>{"picture-2.png", "picture-3.png", "picture.png", "victim"}))
      << "no temporary file is left behind";
}

// The writer dies midway, by its file size limit at a random byte (deterministic) or by
// SIGKILL after a random short while (anywhere, finished or not): under the final names there
// is only ever the whole file, and the next writer leaves no temporary behind.
TEST_P(PrivateFileBothWaysTest, AWriterKilledMidwayLeavesTheWholeFileOrNone) {
  std::string bytes(1 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  constexpr int kRounds = 6;
  for (int round = 0; round < kRounds; ++round) {
    // Every writer sweeps what the one before left; the last one dies by the limit, so the named
    // way surely leaves a temporary for the final writer.
    const bool byTheSizeLimit = round % 2 == 1;
    const auto cut = static_cast<rlim_t>(std::uniform_int_distribution<std::size_t>(1, bytes.size() - 1)(random));
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 10000)(random));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{cut, cut};
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);  // the size limit's signal would leave a core file
      if (byTheSizeLimit) ::setrlimit(RLIMIT_FSIZE, &limit);
      const auto folder = openDir();
      kit::PrivateFile::writeNew(folder.get(), bytes, 100, pictureName);
      ::_exit(0);
    }
    if (!byTheSizeLimit) {
      std::this_thread::sleep_for(delay);  // any moment will do: every outcome must hold
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (byTheSizeLimit) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "died midway";
    }
    for (const std::string& name : entries()) {
      if (!isTemporary(name)) {
        EXPECT_TRUE(contentOf(dir_ / name) == bytes) << name << " is incomplete";
      }
    }
  }
  const auto afterTheRounds = entries();
  const bool leftTemporaries = std::any_of(afterTheRounds.begin(), afterTheRounds.end(), isTemporary);
  EXPECT_EQ(leftTemporaries, !GetParam()) << "only named temporaries outlive their writer";

  const auto folder = openDir();
  const auto name = kit::PrivateFile::writeNew(folder.get(), bytes, 100, pictureName);
  ASSERT_TRUE(name);
  EXPECT_TRUE(contentOf(dir_ / *name) == bytes);
  for (const std::string& left : entries()) {
    EXPECT_FALSE(isTemporary(left)) << left << " outlived the next write";
    EXPECT_TRUE(contentOf(dir_ / left) == bytes) << left;
  }
}

TEST_F(PrivateFileTest, TheSweepLeavesTheTemporaryOfALiveWriter) {
  kit::PrivateFile::setUnnamedFilesAllowed(false);
  const std::string live = std::string(kit::PrivateFile::kTemporaryPrefix) + "live" +
                           std::string(kit::PrivateFile::kTemporarySuffix);
  const std::string dead = std::string(kit::PrivateFile::kTemporaryPrefix) + "dead" +
                           std::string(kit::PrivateFile::kTemporarySuffix);
  std::ofstream(dir_ / live) << "half";
  std::ofstream(dir_ / dead) << "half";
  std::ofstream(dir_ / "lanzhi-notes.tmp") << "the user's";
  const kit::folders::Descriptor liveWriter(::open((dir_ / live).c_str(), O_WRONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(liveWriter.get(), LOCK_EX), 0);

  const auto folder = openDir();
  EXPECT_EQ(kit::PrivateFile::writeNew(folder.get(), "whole", 1, pictureName), "picture.png");
  EXPECT_EQ(entries(), (std::vector<std::string>{live, "lanzhi-notes.tmp", "picture.png"}));
}

// replace puts the whole file under the name, or leaves the old one there when its writer dies
// midway: by its file size limit at a random byte, or right after its temporary got its name.
// A temporary so left stays, unlocked, until removeUnlessWritten takes it; one whose writer
// lives is left. Through an unnamed file, a writer cut while it writes leaves nothing at all.
TEST_P(PrivateFileBothWaysTest, ReplacePutsTheWholeFileUnderTheNameOrLeavesTheOldOne) {
  std::ofstream(dir_ / "picture") << "old";
  const auto folder = openDir();
  ASSERT_TRUE(kit::PrivateFile::replace(folder.get(), "picture", "new bytes"));
  EXPECT_EQ(contentOf(dir_ / "picture"), "new bytes");
  EXPECT_EQ(modeOf(dir_ / "picture"), 0600u);
  EXPECT_EQ(entries(), std::vector<std::string>{"picture"}) << "no temporary file is left behind";

  const std::string bytes(1 << 20, 'n');
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const auto cut = static_cast<rlim_t>(std::uniform_int_distribution<std::size_t>(1, bytes.size() - 1)(random));
  struct Death {
    const char* when;
    bool byTheSizeLimit;  // else right after the temporary is named
    bool leavesATemporary;
  };
  const Death deaths[] = {
      {"while writing", true, !GetParam()},
      {"once the temporary has its name", false, true},
  };
  for (const Death& death : deaths) {
    SCOPED_TRACE(death.when);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{cut, cut};
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      if (death.byTheSizeLimit) {
        ::setrlimit(RLIMIT_FSIZE, &limit);
      } else {
        kit::PrivateFile::setTemporaryNamedHook([](int, const std::string&) { ::_exit(0); });
      }
      kit::PrivateFile::replace(folder.get(), "picture", bytes);
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (death.byTheSizeLimit) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "died midway";
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "died at the temporary's name";
    }
    EXPECT_EQ(contentOf(dir_ / "picture"), "new bytes");
    const auto left = entries();
    ASSERT_EQ(left.size(), death.leavesATemporary ? 2u : 1u);
    if (!death.leavesATemporary) continue;
    const std::string temporary = left[0];
    ASSERT_TRUE(isTemporary(temporary)) << temporary;
    {
      const kit::folders::Descriptor liveWriter(::open((dir_ / temporary).c_str(), O_WRONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(liveWriter.get(), LOCK_EX), 0);
      EXPECT_FALSE(kit::PrivateFile::removeUnlessWritten(folder.get(), temporary.c_str()));
    }
    EXPECT_TRUE(kit::PrivateFile::removeUnlessWritten(folder.get(), temporary.c_str()));
    EXPECT_EQ(entries(), std::vector<std::string>{"picture"});
  }
}

// A sweep runs the instant a temporary gets its name, before its writer does anything more with
// it. Through an unnamed file the temporary is locked before it has a name, so the sweep leaves
// it; a named one is made before its lock, so the sweep takes it and the writer makes another.
// Either way the write goes through whole and leaves no temporary.
TEST_P(PrivateFileBothWaysTest, ASweepTheInstantATemporaryIsNamedLosesNoWrite) {
  const bool unnamed = GetParam();
  struct Write {
    const char* what;
    bool namesATemporaryEvenUnnamed;
    std::function<bool(int folder)> write;
  };
  const Write writes[] = {
      {"replace", true, [](int folder) { return kit::PrivateFile::replace(folder, "picture.png", "new"); }},
      {"writeNew", false,
       [](int folder) { return kit::PrivateFile::writeNew(folder, "new", 1, pictureName).has_value(); }},
  };
  for (const Write& write : writes) {
    SCOPED_TRACE(write.what);
    fs::remove(dir_ / "picture.png");
    if (write.namesATemporaryEvenUnnamed) std::ofstream(dir_ / "picture.png") << "old";
    int namings = 0;
    std::vector<std::string> swept;
    kit::PrivateFile::setTemporaryNamedHook([&](int folder, const std::string& temporary) {
      if (++namings > 1) return;
      EXPECT_TRUE(fs::exists(dir_ / temporary)) << "named in the folder written";
      swept = sweepTemporaries(folder);
    });
    const auto folder = openDir();
    errno = 0;
    EXPECT_TRUE(write.write(folder.get())) << std::strerror(errno);
    EXPECT_EQ(contentOf(dir_ / "picture.png"), "new");
    EXPECT_EQ(entries(), std::vector<std::string>{"picture.png"});
    EXPECT_EQ(namings > 0, !unnamed || write.namesATemporaryEvenUnnamed);
    EXPECT_EQ(swept.size(), unnamed ? 0u : 1u) << "only a named temporary is ever seen unlocked";
  }
}

// A lock not granted is heeded wherever one is asked for: a write fails, errno saying why, with
// the old bytes under the name and no temporary left; the sweep removes nothing it did not lock.
TEST_F(PrivateFileTest, ALockNotGrantedFailsTheWriteAndRemovesNothing) {
  std::ofstream(dir_ / "picture.png") << "old";
  const std::string stale = std::string(kit::PrivateFile::kTemporaryPrefix) + "stale" +
                            std::string(kit::PrivateFile::kTemporarySuffix);
  std::ofstream(dir_ / stale) << "half";
  const auto folder = openDir();
  int locks = 0;
  kit::PrivateFile::setLockCall([&locks](int, int) {
    ++locks;
    errno = ENOLCK;
    return -1;
  });
  struct Case {
    const char* what;
    bool unnamed;
    bool isAWrite;
    std::function<bool()> act;
  };
  const Case cases[] = {
      {"replace through an unnamed file", true, true,
       [&] { return kit::PrivateFile::replace(folder.get(), "picture.png", "new"); }},
      {"replace through a named temporary", false, true,
       [&] { return kit::PrivateFile::replace(folder.get(), "picture.png", "new"); }},
      {"writeNew through a named temporary", false, true,
       [&] { return kit::PrivateFile::writeNew(folder.get(), "new", 3, pictureName).has_value(); }},
      {"removeUnlessWritten", true, false,
       [&] { return kit::PrivateFile::removeUnlessWritten(folder.get(), stale.c_str()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::PrivateFile::setUnnamedFilesAllowed(c.unnamed);
    locks = 0;
    errno = 0;
    EXPECT_FALSE(c.act());
    if (c.isAWrite) {
      EXPECT_EQ(errno, ENOLCK);
    }
    EXPECT_GE(locks, 1);
    EXPECT_EQ(entries(), (std::vector<std::string>{stale, "picture.png"}));
    EXPECT_EQ(contentOf(dir_ / "picture.png"), "old");
  }
}

TEST_F(PrivateFileTest, OpensOnlyARealFolderOfTheUsersOwnInsideAFolder) {
  fs::create_directories(dir_ / "elsewhere");
  fs::create_directories(dir_ / "real" / "lanzhi");
  fs::permissions(dir_ / "real" / "lanzhi", fs::perms(0755));
  fs::create_directories(dir_ / "linked");
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "linked" / "lanzhi");
  fs::create_directories(dir_ / "dangling");
  fs::create_symlink(dir_ / "elsewhere" / "made", dir_ / "dangling" / "lanzhi");
  fs::create_directories(dir_ / "file");
  std::ofstream(dir_ / "file" / "lanzhi") << "x";
  fs::create_directory_symlink(dir_ / "real", dir_ / "parent-link");
  struct Case {
    const char* parent;
    int error;  // 0: opened
    unsigned mode;
  };
  const Case cases[] = {
      {"missing/parents", 0, 0700},  // made, parents too
      {"real", 0, 0755},             // as it is
      {"parent-link", 0, 0755},      // the parent may be a link
      {"linked", ENOTDIR, 0},
      {"dangling", ENOTDIR, 0},
      {"file", ENOTDIR, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parent);
    errno = 0;
    const auto folder = kit::folders::openPrivateFolderIn((dir_ / c.parent).string(), "lanzhi");
    EXPECT_EQ(folder.valid(), c.error == 0);
    if (c.error != 0) {
      EXPECT_EQ(errno, c.error);
      continue;
    }
    EXPECT_EQ(modeOf(dir_ / c.parent / "lanzhi"), c.mode);
    struct stat opened {};
    struct stat named {};
    ASSERT_EQ(::fstat(folder.get(), &opened), 0);
    ASSERT_EQ(::stat((dir_ / c.parent / "lanzhi").c_str(), &named), 0);
    EXPECT_EQ(opened.st_ino, named.st_ino);
  }
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere")) << "nothing is made where a link leads";

  if (::geteuid() != 0) return;  // only root can give a folder to another user
  ASSERT_EQ(::chown((dir_ / "real" / "lanzhi").c_str(), 4242, 4242), 0);
  errno = 0;
  EXPECT_FALSE(kit::folders::openPrivateFolderIn((dir_ / "real").string(), "lanzhi").valid());
  EXPECT_EQ(errno, EPERM);
}

}  // namespace
