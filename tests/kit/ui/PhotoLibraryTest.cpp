// Where the photo library lives: the configured folder, the user's Pictures folder as XDG
// names it, the fallback; and which files it offers.
#include "kit/ui/PhotoLibrary.h"
#include "kit/ui/PhotoListing.h"
#include "support/EnvironmentVariable.h"
#include "support/MountedFuseDrive.h"
#include "support/PictureFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <stop_token>

namespace {

using kit::PhotoLibrary;

// The user's Pictures folder for HOME=/home/li and this XDG_CONFIG_HOME.
std::string picturesFolderOfLi(const std::filesystem::path& config) {
  const std::map<std::string, std::string> environment = {{"HOME", "/home/li"}, {"XDG_CONFIG_HOME", config.string()}};
  return PhotoLibrary::userPicturesFolder([&](const std::string& name) -> std::optional<std::string> {
    auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  });
}

TEST(PhotoLibraryTest, TheUsersPicturesFolderIsReadAsXdgUserDirsWritesIt) {
  lz::test::PictureFolder scratch;
  const auto config = scratch.path() / "config";
  std::filesystem::create_directories(config);
  struct Case {
    const char* dirsFile;  // nullptr: no file
    std::string expected;
  };
  const Case cases[] = {
      {nullptr, "/home/li/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/图片\"\n", "/home/li/图片"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/data/photos\"\n", "/data/photos"},
      {"XDG_PICTURES_DIR=\"relative/photos\"\n", "/home/li/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOMEX/photos\"\n", "/home/li/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/li/b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dirsFile ? c.dirsFile : "no file");
    std::filesystem::remove(config / "user-dirs.dirs");
    if (c.dirsFile) std::ofstream(config / "user-dirs.dirs") << c.dirsFile;
    EXPECT_EQ(picturesFolderOfLi(config), c.expected);
  }
}

// A FIFO would hold the picker in open() for ever, a device feed it without end: only a small
// regular file is read, anything else counts as no file at once.
TEST(PhotoLibraryTest, AUserDirsFileThatIsNoSmallRegularFileCountsAsMissing) {
  lz::test::PictureFolder scratch;
  const auto config = scratch.path() / "config";
  const auto dirsFile = config / "user-dirs.dirs";
  const std::string entry = "XDG_PICTURES_DIR=\"/data/photos\"\n";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string expected;
  };
  const auto writeEntryAndPadding = [&](std::size_t padding) {
    std::ofstream(dirsFile) << entry << std::string(padding, '#');
  };
  const std::size_t bound = PhotoLibrary::kMaxUserDirsBytes;
  const Case cases[] = {
      {"a regular file at the bound", [&] { writeEntryAndPadding(bound - entry.size()); }, "/data/photos"},
      {"a regular file past the bound", [&] { writeEntryAndPadding(bound); }, "/home/li/Pictures"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(dirsFile.c_str(), 0600), 0); }, "/home/li/Pictures"},
      {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", dirsFile); }, "/home/li/Pictures"},
      {"a folder", [&] { std::filesystem::create_directory(dirsFile); }, "/home/li/Pictures"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(config);
    c.make();
    EXPECT_EQ(picturesFolderOfLi(config), c.expected);
  }
}

TEST(PhotoLibraryTest, TheConfiguredFolderWinsThenTheUsersOwnThenTheFallback) {
  lz::test::PictureFolder scratch;
  const std::string configured = scratch.path().string();
  EXPECT_EQ(PhotoLibrary::folder(), configured);
  EXPECT_EQ(PhotoLibrary::albumFolder(), configured + "/lanzhi");

  PhotoLibrary::reset();
  PhotoLibrary::setFallbackFolder("/opt/samples");
  const std::string user = PhotoLibrary::userPicturesFolder();
  std::error_code error;
  EXPECT_EQ(PhotoLibrary::folder(), std::filesystem::is_directory(user, error) ? user : "/opt/samples");
  PhotoLibrary::reset();
  EXPECT_EQ(PhotoLibrary::folder(), user);
}

TEST(PhotoLibraryTest, OffersThePngAndJpegFilesOfTheFolderByName) {
  lz::test::PictureFolder folder;
  auto pixel = kit::Image::filled(1, 1, 0, 0, 0);
  folder.putPng("b.PNG", *pixel);
  std::filesystem::create_symlink(folder.path() / "gone.png", folder.path() / "dangling.png");
  folder.putJpeg("a.jpeg", *pixel);
  folder.putPng(".hidden.png", *pixel);
  folder.putBytes("notes.txt", {'x'});
  std::filesystem::create_directory(folder.path() / "folder.png");
  std::filesystem::create_directory(folder.albumPath());
  const auto namesIn = [](const std::filesystem::path& at, std::optional<kit::Drive>& opened, std::stop_token stop = {}) {
    kit::DriveCalls::Call call(std::move(stop));
    std::vector<std::string> names;
    for (const auto& photo : PhotoLibrary::picturesIn(at.string(), opened, call)) names.push_back(photo.name);
    return names;
  };
  std::optional<kit::Drive> opened;
  EXPECT_EQ(namesIn(folder.path(), opened), (std::vector<std::string>{"a.jpeg", "b.PNG"}));
  EXPECT_EQ(opened, kit::Drive::ofDevice(folder.photo("a.jpeg").device));
  EXPECT_TRUE(namesIn(folder.path() / "none", opened).empty());
  EXPECT_FALSE(opened);

  std::stop_source stopped;  // a picker gone while its folder is listed
  stopped.request_stop();
  EXPECT_TRUE(namesIn(folder.path(), opened, stopped.get_token()).empty());
}

// The library's drive is the one its folder lies on, links followed: the configured folder's as
// its path reaches it before any listing, and, once a listing has the folder open, that folder's
// own (here the fallback, a link into a FUSE drive, where only the home was known before).
TEST(PhotoLibraryTest, TheLibrarysDriveIsTheDriveItsFolderLiesOn) {
  lz::test::MountedFuseDrive drive;
  SKIP_WITHOUT_A_FUSE_MOUNT(drive);
  lz::test::PictureFolder home;
  home.makeFolder();
  const auto driveOf = [](const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return kit::Drive::ofDevice(status.st_dev);
  };
  const kit::Drive fuse = driveOf(drive.mount());
  const auto link = drive.root() / "Pictures";
  std::filesystem::create_directory_symlink(drive.mount(), link);
  PhotoLibrary::setConfiguredFolder(link.string());
  EXPECT_EQ(PhotoLibrary::drive(), fuse);

  PhotoLibrary::reset();
  PhotoLibrary::setFallbackFolder(link.string());
  const lz::test::EnvironmentVariable homeFolder("HOME", home.path().string());  // with no Pictures folder
  const lz::test::EnvironmentVariable config("XDG_CONFIG_HOME", (home.path() / "config").string());
  EXPECT_EQ(PhotoLibrary::drive(), driveOf(home.path())) << "the home's, until a listing finds the folder";
  kit::DriveCalls::Call call;
  const kit::PhotoListing::Listed listed = kit::PhotoListing::listHere(call);
  EXPECT_EQ(listed.folder, link.string());
  EXPECT_TRUE(listed.opened);
  EXPECT_EQ(PhotoLibrary::drive(), fuse);
}

}  // namespace
