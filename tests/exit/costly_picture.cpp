// Writes a JPEG that takes the decoder a good while yet stays within every bound: a
// progressive 8000 x 8000 picture of a few scans. The exit test gives it to the program as
// its camera picture, so that a decode is under way when the program is asked to end.
#include "support/ManyScanJpeg.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.jpg\n", argv[0]);
    return 2;
  }
  const auto bytes = lz::test::ManyScanJpeg::make(8000, 8000, 8);
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return file.good() ? 0 : 1;
}
