// The album's folder is the one its path names: a link in its place is refused.
#include "kit/foundation/RunLoop.h"
#include "kit/ui/PhotoAlbum.h"
#include "support/PictureFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

TEST(PhotoAlbumTest, AnAlbumFolderThatIsALinkIsRefusedAndNothingGoesWhereItLeads) {
  lz::test::PictureFolder folder;
  kit::PhotoAlbum::reset();
  folder.makeFolder();
  const auto elsewhere = folder.path().parent_path() / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  std::filesystem::create_directory_symlink(elsewhere, folder.albumPath());

  std::optional<std::string> error;
  kit::PhotoAlbum::writeImageToSavedPhotosAlbum(kit::Image::filled(2, 2, 0, 0, 0),
                                               [&](kit::ImagePtr, std::optional<std::string> e) { error = e; });
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return error.has_value(); }, 30));
  EXPECT_NE(error->find(folder.albumPath().string()), std::string::npos) << *error;
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.albumPath()));
  EXPECT_TRUE(kit::PhotoAlbum::savedFiles().empty());
  kit::PhotoAlbum::reset();
}

}  // namespace
