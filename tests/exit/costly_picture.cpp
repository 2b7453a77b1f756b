// Writes a picture that takes the decoder a good while, or did before its bounds: a progressive
// 8000 x 8000 JPEG of a few scans (within every bound), a 16 x 16 PNG after a thousand colour
// profiles of 7.9 MB, or a 1 x 1 PNG whose stream begins with 39 MB of empty blocks. The exit
// test gives it to the program as its camera picture, so that a decode is under way when the
// program is asked to end.
#include "support/CraftedPng.h"
#include "support/ManyScanJpeg.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const std::string kind = argc == 3 ? argv[2] : "jpeg";
  if (argc < 2 || argc > 3 || (kind != "jpeg" && kind != "profiles" && kind != "blocks")) {
    std::fprintf(stderr, "usage: %s FILE [jpeg|profiles|blocks]\n", argv[0]);
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  if (kind == "jpeg") {
    bytes = lz::test::ManyScanJpeg::make(8000, 8000, 8);
  } else {
    lz::test::CraftedPng::Options options;
    if (kind == "profiles") options.profiles = 1000;
    if (kind == "blocks") options.emptyBlockBytes = std::size_t{39} << 20;
    bytes = lz::test::CraftedPng::make(*kit::Image::filled(kind == "profiles" ? 16 : 1, kind == "profiles" ? 16 : 1, 9, 9, 9),
                                       options);
  }
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return file.good() ? 0 : 1;
}
