#pragma once
// A photo library of the test's own: a private temporary folder that the photo library shows
// while the object lives (the user's own Pictures folder is never read or written), with
// helpers that put pictures, damaged files and huge files into it.
#include "kit/media/Image.h"
#include "kit/media/PhotoFile.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PngCodec.h"
#include "kit/ui/PhotoLibrary.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lz::test {

class PictureFolder {
 public:
  PictureFolder() : root_(makeRoot()) { kit::PhotoLibrary::setConfiguredFolder(path().string()); }
  ~PictureFolder() {
    kit::PhotoLibrary::reset();
    std::error_code ignored;
    std::filesystem::permissions(path(), std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  PictureFolder(const PictureFolder&) = delete;
  PictureFolder& operator=(const PictureFolder&) = delete;

  // The library's folder ("Pictures" in the temporary folder; made by the first file put).
  std::filesystem::path path() const { return root_ / "Pictures"; }
  std::filesystem::path albumPath() const { return path() / kit::PhotoLibrary::kAlbumFolderName; }

  void makeFolder(std::filesystem::perms perms = std::filesystem::perms::owner_all) const {
    std::filesystem::create_directories(path());
    std::filesystem::permissions(path(), perms);
  }

  std::string putBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    makeFolder();
    const auto file = path() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }
  std::string putPng(const std::string& name, const kit::Image& image) const {
    return putBytes(name, kit::PngCodec::encode(image));
  }
  std::string putJpeg(const std::string& name, const kit::Image& image) const {
    return putBytes(name, kit::JpegCodec::encode(image, 0.9));
  }
  // A file of `bytes` bytes that costs no disk (a hole), starting with a PNG signature.
  std::string putSparse(const std::string& name, std::uint64_t bytes) const {
    const std::string file = putBytes(name, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    EXPECT_EQ(::truncate(file.c_str(), static_cast<off_t>(bytes)), 0);
    return file;
  }

  // The file as the picker's listing sees it.
  kit::PhotoFile photo(const std::string& name) const {
    const std::string file = (path() / name).string();
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return kit::PhotoFile::of(name, file, status);
  }

  // The files in the album folder, by name.
  std::vector<std::string> albumFiles() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(albumPath(), error)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  static std::filesystem::path makeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lz-pictures-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder under " << pattern;
    return pattern;
  }

  std::filesystem::path root_;
};

}  // namespace lz::test
