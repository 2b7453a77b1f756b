// A drive is the filesystem a path reaches, links followed, found without asking any drive that
// may hang: here real folders and links of the test's own, with a list of mounts standing in for
// the kernel's that makes some of those folders mount points of a FUSE drive and a network share.
#include "kit/foundation/DataFolder.h"
#include "kit/foundation/Drive.h"

#include "support/EnvironmentVariable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class DriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lz-drive-links-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // The mounts: the root on a local disk (8:1, though what is looked at there names its real
  // device), root/fuse a FUSE drive (0:87) with a local disk mounted at root/fuse/inner (0:50),
  // root/share a network share (0:88), "root/a b" a FUSE drive whose name the list escapes.
  std::string mountinfo() const {
    const std::string root = root_.string();
    return "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
           "2 1 0:87 / " + root + "/fuse rw,nosuid shared:7 - fuse.slow slow rw\n"
           "3 1 0:88 / " + root + "/share rw - nfs4 server:/photos rw\n"
           "4 2 0:50 / " + root + "/fuse/inner rw - ext4 /dev/sdc rw\n"
           "5 1 0:44 / " + root + "/a\\040b rw - fuseblk /dev/sdb1 rw\n";
  }
  // The drive of the test's folder as its stat() names it.
  kit::Drive local() const {
    struct stat folder {};
    EXPECT_EQ(::stat(root_.c_str(), &folder), 0);
    return kit::Drive::ofDevice(folder.st_dev);
  }

  fs::path root_;
};

TEST_F(DriveTest, APathsDriveIsWhereItsLinksLeadAsFarAsNoDriveThatMayHangIsAsked) {
  for (const char* folder : {"local", "fuse/photos", "share"}) fs::create_directories(root_ / folder);
  fs::create_directory_symlink(root_ / "fuse/photos", root_ / "Pictures");
  fs::create_directory_symlink("fuse/photos", root_ / "relative");
  fs::create_directory_symlink(root_ / "Pictures", root_ / "chain");
  fs::create_directory_symlink(root_ / "share", root_ / "toShare");
  fs::create_directory_symlink(root_ / "local", root_ / "fuse/photos/back");  // lies on the FUSE drive
  fs::create_directory_symlink(root_ / "loop2", root_ / "loop1");
  fs::create_directory_symlink(root_ / "loop1", root_ / "loop2");
  const kit::Drive fuse = kit::Drive::ofDevice(makedev(0, 87));
  const kit::Drive share = kit::Drive::ofDevice(makedev(0, 88));
  const struct {
    std::string path;
    kit::Drive drive;
  } cases[] = {
      {"local/p.jpg", local()},
      {"fuse", fuse},  // the mount point itself
      {"fuse/", fuse},
      {"fuse/inner/z.png", kit::Drive::ofDevice(makedev(0, 50))},  // the deepest mount
      {"fusex/y", local()},
      {"a b/c.png", kit::Drive::ofDevice(makedev(0, 44))},
      {"Pictures", fuse},
      {"Pictures/p.jpg", fuse},
      {"relative/p.jpg", fuse},
      {"chain/", fuse},
      {"toShare/p.jpg", share},
      {"Pictures/../p.jpg", fuse},  // the parent of where the link leads
      {"local/../Pictures/./p.jpg", fuse},
      {"fuse/photos/back/p.jpg", fuse},  // a link on the FUSE drive is never read there
      {"loop1/p.jpg", local()},  // a loop is taken as written
      {"missing/../Pictures", local()},  // past what does not exist, as written
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(kit::Drive::ofPath((root_ / c.path).string(), mountinfo()), c.drive);
  }
}

// One name for a drive, whatever found it: a path looked up (the app's data folder among them)
// names the drive its files' stat() names; a path on no mount listed is on the unknown drive.
TEST_F(DriveTest, APathAndItsFilesNameOneDrive) {
  fs::create_directories(root_ / "data");
  fs::create_directory_symlink(root_ / "data", root_ / "linked");
  std::ofstream(root_ / "data/defaults.json") << "{}";
  struct stat file {};
  ASSERT_EQ(::stat((root_ / "data/defaults.json").c_str(), &file), 0);
  const kit::Drive drive = kit::Drive::ofDevice(file.st_dev);
  EXPECT_EQ(drive.key(), "dev:" + std::to_string(major(file.st_dev)) + ":" + std::to_string(minor(file.st_dev)));
  EXPECT_EQ(kit::Drive::ofPath((root_ / "linked").string()), drive);

  {
    const lz::test::EnvironmentVariable dataFolder("LANZHI_DATA_DIR", (root_ / "linked").string());
    EXPECT_EQ(kit::DataFolder::path(), (root_ / "linked").string());
    EXPECT_EQ(kit::Drive::appData(), drive);
  }

  EXPECT_EQ(kit::Drive::ofPath("/anywhere", ""), kit::Drive::ofDevice(makedev(0, 0)));
}

}  // namespace
