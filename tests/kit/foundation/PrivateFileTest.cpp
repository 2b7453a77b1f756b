#include "kit/foundation/PrivateFile.h"

#include "kit/foundation/DocumentsFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

  fs::path dir_;
};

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

}  // namespace
