// Makes the app's pictures: reads the manifest and writes each picture at twice its size in
// points as NAME@2x.png (a name that already ends in "@2x" keeps it) into the output folder,
// removing pictures the manifest no longer names, then touches the stamp file.
//
//   picture_maker MANIFEST GLYPH_TABLE OUTPUT_FOLDER STAMP
#include "GlyphTable.h"
#include "PictureMaker.h"
#include "PictureManifest.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>

namespace {

constexpr double kScale = 2;

std::string fileName(const std::string& name) {
  const std::string suffix = "@2x";
  const bool scaled = name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  return name + (scaled ? "" : suffix) + ".png";
}

void removeStale(const std::filesystem::path& folder, const std::set<std::string>& made) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const auto path = entry.path();
    if (path.extension() == ".png" && made.count(path.filename().string()) == 0) std::filesystem::remove(path);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: picture_maker MANIFEST GLYPH_TABLE OUTPUT_FOLDER STAMP\n";
    return 2;
  }
  const std::string manifestPath = argv[1];
  try {
    std::ifstream manifest(manifestPath);
    if (!manifest) throw std::runtime_error("cannot read the manifest");
    const auto pictures = pictures::PictureManifest::read(manifest);
    const auto glyphs = pictures::GlyphTable::load(argv[2]);
    const std::filesystem::path folder(argv[3]);
    std::filesystem::create_directories(folder);
    const pictures::PictureMaker maker(glyphs, kScale);
    std::set<std::string> made;
    for (const auto& picture : pictures) {
      const std::string name = fileName(picture.name);
      maker.write(picture, (folder / name).string());
      made.insert(name);
    }
    removeStale(folder, made);
    std::ofstream(argv[4]) << made.size() << " pictures\n";
  } catch (const std::exception& error) {
    std::cerr << manifestPath << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
