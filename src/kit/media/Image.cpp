#include "kit/media/Image.h"

#include "kit/media/ImageCodec.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

namespace kit {

Image::Image(int pixelWidth, int pixelHeight, Pixels rgba, double scale)
    : width_(pixelWidth), height_(pixelHeight), rgba_(std::move(rgba)), scale_(scale > 0 ? scale : 1.0) {
  const std::size_t bytes =
      static_cast<std::size_t>(std::max(width_, 0)) * static_cast<std::size_t>(std::max(height_, 0)) * 4;
  if (rgba_.size() == bytes) return;
  Pixels fitted(bytes);
  std::copy_n(rgba_.data(), std::min(bytes, rgba_.size()), fitted.data());
  rgba_ = std::move(fitted);
}

std::shared_ptr<Image> Image::placeholder(const std::string& name) {
  auto image = filled(static_cast<int>(kPlaceholderSize), static_cast<int>(kPlaceholderSize), 0xE0, 0xE0, 0xE0);
  image->name_ = name;
  image->placeholder_ = true;
  return image;
}

std::shared_ptr<Image> Image::filled(int pixelWidth, int pixelHeight, std::uint8_t r, std::uint8_t g,
                                     std::uint8_t b, std::uint8_t a) {
  Pixels pixels(static_cast<std::size_t>(pixelWidth) * pixelHeight * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
    pixels[i + 3] = a;
  }
  return std::make_shared<Image>(pixelWidth, pixelHeight, std::move(pixels));
}

namespace {

// The pictures beside the program: in its own folder (a copied build), one folder up (the build
// tree, where the program and the test programs sit one level below the pictures), or in the
// data folder of an installed program.
std::string folderBesideProgram() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "assets";
  const auto folder = program.parent_path();
  const std::filesystem::path candidates[] = {folder / "assets", folder.parent_path() / "assets",
                                              folder.parent_path() / "share" / "lanzhi" / "assets"};
  for (const auto& candidate : candidates) {
    if (std::filesystem::is_directory(candidate, error)) return candidate.string();
  }
  return candidates[0].string();
}


// The files an asset name may stand for, best first: "@2x" variants (scale 2) before plain
// ones, and the extensions we decode when the name has none. A name that itself ends in "@2x"
// is that file, at scale 2.
std::vector<std::pair<std::filesystem::path, double>> candidatePaths(const std::filesystem::path& folder,
                                                                     const std::string& name) {
  std::vector<std::pair<std::filesystem::path, double>> candidates;
  const std::filesystem::path asked(name);
  std::vector<std::string> extensions;
  std::string stem = name;
  if (asked.has_extension()) {
    extensions.push_back(asked.extension().string());
    stem = name.substr(0, name.size() - extensions.front().size());
  } else {
    extensions = {".png", ".jpg", ".jpeg"};
  }
  if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0) {
    for (const auto& extension : extensions) candidates.emplace_back(folder / (stem + extension), 2.0);
    return candidates;
  }
  for (double scale : {2.0, 1.0}) {
    for (const auto& extension : extensions) {
      candidates.emplace_back(folder / (stem + (scale == 2.0 ? "@2x" : "") + extension), scale);
    }
  }
  return candidates;
}

}  // namespace

std::string Image::assetsFolder() {
  if (const char* folder = std::getenv("LANZHI_ASSETS"); folder != nullptr && *folder != '\0') return folder;
  static const std::string beside = folderBesideProgram();
  return beside;
}

std::shared_ptr<Image> Image::named(const std::string& name) {
  static std::map<std::string, std::shared_ptr<Image>> cache;
  const std::string folder = assetsFolder();
  const std::string key = folder + '\n' + name;
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  std::shared_ptr<Image> image;
  if (!name.empty()) {
    for (const auto& [path, scale] : candidatePaths(folder, name)) {
      std::error_code error;
      if (!std::filesystem::is_regular_file(path, error)) continue;
      image = ImageCodec::decodeFile(path.string(), scale);
      if (image) break;
    }
  }
  if (image) {
    image->name_ = name;
  } else {
    image = placeholder(name);
  }
  cache[key] = image;
  return image;
}

bool Image::isOpaque() const {
  for (std::size_t i = 3; i < rgba_.size(); i += 4) {
    if (rgba_[i] != 255) return false;
  }
  return true;
}

}  // namespace kit
