// What reading a picture costs: each case is a file (sound ones at the largest size allowed,
// and hostile ones built to cost the most within the limits) read along one road (the picker's
// whole read, its thumbnail, or the decoder of downloads and page pictures), each in a process
// of its own so that its peak memory is its own. Prints, per case, the reading thread's CPU
// time, the process's peak resident memory and the answer.
//
//   picture_cost [--files FOLDER] [--write FOLDER] [--runs N] [FILE...]
//
// The files are made once into FOLDER (a temporary folder by default); --write only makes them
// (a folder of hostile files to open in the picker by hand). With --runs, each case runs N
// times and the least CPU time is shown (a busy machine adds to some runs, never takes away),
// with the largest peak. Run it on a Release build.
#include "kit/media/ImageCodec.h"
#include "kit/media/JpegCodec.h"
#include "kit/media/PictureFile.h"
#include "support/CraftedJpeg.h"
#include "support/CraftedPng.h"
#include "support/LibjpegFile.h"
#include "support/ManyScanJpeg.h"

#include <jpeglib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using lz::test::CraftedJpeg;
using lz::test::CraftedPng;

enum class Road { Read, Thumbnail, Decode };

struct Case {
  const char* name;
  const char* file;
  Road road;
};

CraftedJpeg::Frame colourFrame(int width, int height, int lumaSampling, std::vector<CraftedJpeg::Scan> scans) {
  CraftedJpeg::Frame frame;
  frame.width = width;
  frame.height = height;
  frame.components = 3;
  frame.lumaSampling = lumaSampling;
  frame.scans = std::move(scans);
  return frame;
}

// The usual progression at 4:4:4 with arithmetic coding and successive approximation down
// from bit 9 in every band: libjpeg's own encoder, flat grey rows.
Bytes arithmeticFile(int side) {
  std::vector<jpeg_scan_info> scans;
  scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
  for (int c = 0; c < 3; ++c) {
    scans.push_back({1, {c, 0, 0, 0}, 1, 63, 0, 9});
    for (int bit = 9; bit > 0; --bit) scans.push_back({1, {c, 0, 0, 0}, 1, 63, bit, bit - 1});
  }
  return lz::test::libjpegFile(
      side,
      [&](jpeg_compress_struct& info) {
        for (int c = 0; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
        info.arith_code = TRUE;
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
      },
      [](int, std::vector<JSAMPLE>& row) { std::fill(row.begin(), row.end(), JSAMPLE{128}); });
}

// A photo-like picture (smooth light with grain) of `side` pixels through libjpeg's own
// encoder at 4:4:4, progressive (the usual script) or not: the dense coded data of a large,
// sound camera file.
Bytes densePhoto(int side, int grain, bool progressive) {
  std::vector<jpeg_scan_info> scans;
  for (const auto& scan : CraftedJpeg::usualProgression()) {
    jpeg_scan_info step{static_cast<int>(scan.components.size()), {0, 0, 0, 0}, scan.Ss, scan.Se, scan.Ah, scan.Al};
    for (std::size_t i = 0; i < scan.components.size(); ++i) step.component_index[i] = scan.components[i];
    scans.push_back(step);
  }
  std::uint32_t state = 7;
  return lz::test::libjpegFile(
      side,
      [&](jpeg_compress_struct& info) {
        jpeg_set_quality(&info, 92, TRUE);
        for (int c = 0; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
        if (progressive) {
          info.scan_info = scans.data();
          info.num_scans = static_cast<int>(scans.size());
        }
        info.optimize_coding = TRUE;
      },
      [&](int y, std::vector<JSAMPLE>& row) {
        for (int x = 0; x < side; ++x) {
          for (int c = 0; c < 3; ++c) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>(state >> 24) % (2 * grain + 1) - grain;
            const int light = (x * (c + 1) / 40 + y / (30 + 10 * c)) % 256;
            row[static_cast<std::size_t>(x) * 3 + c] = static_cast<JSAMPLE>(std::clamp(light + noise, 0, 255));
          }
        }
      });
}

// A frame header naming 64 x 64 pixels that only a reader taking "FF 00" for a marker with a
// length sees: libjpeg skips those bytes and then skips the decoy inside an APP1 segment, and
// reads the real frame after it.
Bytes behindADecoy(const Bytes& real) {
  const Bytes decoy = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x40, 0x00, 0x40, 0x01, 0x01, 0x11, 0x00};
  Bytes out;
  out.reserve(real.size() + 32);
  for (unsigned byte : {0xFF, 0xD8, 0xFF, 0x00, 0x00, 0x06, 0xFF, 0xE1, 0x00}) out.push_back(static_cast<std::uint8_t>(byte));
  out.push_back(static_cast<std::uint8_t>(2 + decoy.size()));
  out.insert(out.end(), decoy.begin(), decoy.end());
  out.insert(out.end(), real.begin() + 2, real.end());
  return out;
}

// How many scans of `cost` each fit in the bound after `spent`.
int scansWithin(std::uint64_t cost, std::uint64_t spent) {
  return static_cast<int>((kit::JpegCodec::scanCostBound(8000, 8000) - spent) / cost);
}

constexpr std::uint64_t kBlocks8000 = 1000 * 1000;

// The DC scan, then first AC scans of the whole band over the components in turn, as many as
// the bound lets decode.
std::vector<CraftedJpeg::Scan> firstScansWithin(int components, std::uint64_t dcBlocks) {
  std::vector<CraftedJpeg::Scan> scans = {{{0}, 0, 0, 0, 0}};
  for (int c = 1; c < components; ++c) scans[0].components.push_back(c);
  const std::uint64_t spent = dcBlocks * kit::JpegCodec::kDcFirstCost;
  const int count = std::min(scansWithin(kBlocks8000 * kit::JpegCodec::kAcFirstCost, spent), kit::JpegCodec::kMaxScans - 1);
  for (int i = 0; i < count; ++i) scans.push_back({{i % components}, 1, 63, 0, 0});
  return scans;
}

// The DC scan, then a first scan of a component's band at the coarsest precision and its
// thirteen refinement scans, over the components in turn, as many as the bound lets decode.
std::vector<CraftedJpeg::Scan> refinementsWithin() {
  std::vector<CraftedJpeg::Scan> scans = {{{0, 1, 2}, 0, 0, 0, 0}};
  std::uint64_t spent = 3 * kBlocks8000 * kit::JpegCodec::kDcFirstCost;
  const std::uint64_t first = kBlocks8000 * kit::JpegCodec::kAcFirstCost;
  const std::uint64_t refinement = kBlocks8000 * kit::JpegCodec::acRefinementCost(63);
  for (int c = 0; spent + first + refinement <= kit::JpegCodec::scanCostBound(8000, 8000); c = (c + 1) % 3) {
    scans.push_back({{c}, 1, 63, 0, 13});
    spent += first;
    for (int bit = 13; bit > 0 && spent + refinement <= kit::JpegCodec::scanCostBound(8000, 8000); --bit) {
      scans.push_back({{c}, 1, 63, bit, bit - 1});
      spent += refinement;
    }
  }
  return scans;
}

// Interleaved DC scans, each a first scan at full precision, as many as the bound lets decode.
std::vector<CraftedJpeg::Scan> dcScansWithin(int components) {
  const int count = std::min(scansWithin(components * kBlocks8000 * kit::JpegCodec::kDcFirstCost, 0), kit::JpegCodec::kMaxScans);
  CraftedJpeg::Scan dc{{0}, 0, 0, 0, 0};
  for (int c = 1; c < components; ++c) dc.components.push_back(c);
  return std::vector<CraftedJpeg::Scan>(static_cast<std::size_t>(count), dc);
}

Bytes pngRunningOn(std::size_t megabytes) {
  CraftedPng::Options options;
  options.runOnBytes = megabytes << 20;
  return CraftedPng::make(*kit::Image::filled(1, 1, 10, 20, 30), options);
}

Bytes flatPng(int width, int height, bool interlaced, bool sixteenBits = false, std::uint8_t filter = 0) {
  CraftedPng::Options options;
  options.interlaced = interlaced;
  options.sixteenBits = sixteenBits;
  options.filter = filter;
  return CraftedPng::make(*kit::Image::filled(width, height, 0, 0, 0, 0), options);
}

// Noise, which does not compress, in IDAT chunks of one byte each: 13 bytes of the file a byte.
Bytes pngOfTinyChunks(int width, int height) {
  auto noise = kit::Image::filled(width, height, 0, 0, 0);
  std::uint32_t state = 1;
  for (auto& byte : noise->mutableRgba()) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  CraftedPng::Options options;
  options.idatChunkBytes = 1;
  return CraftedPng::make(*noise, options);
}

// A 16 x 16 picture after `count` colour profiles of 7.9 MB, each some 7.7 KB in the file.
Bytes pngOfProfiles(int count) {
  CraftedPng::Options options;
  options.profiles = count;
  return CraftedPng::make(*kit::Image::filled(16, 16, 40, 80, 120), options);
}

// A 1 x 1 picture whose stream begins with `megabytes` of empty blocks of dynamic codes.
Bytes pngOfEmptyBlocks(std::size_t megabytes) {
  CraftedPng::Options options;
  options.emptyBlockBytes = megabytes << 20;
  return CraftedPng::make(*kit::Image::filled(1, 1, 10, 20, 30), options);
}

// A sound progressive photo with a comment of 501 bytes FF DA after its start, and one with
// 36 MB of noise after its end (which holds such bytes once in 64 KiB).
Bytes photoWithMarkersInAComment() {
  Bytes photo = densePhoto(1200, 16, true);
  Bytes comment = {0xFF, 0xFE, 0x03, 0xEC};  // 1002 bytes long
  for (int i = 0; i < 500; ++i) comment.insert(comment.end(), {0xFF, 0xDA});
  photo.insert(photo.begin() + 2, comment.begin(), comment.end());
  return photo;
}

Bytes photoWithNoiseAfterItsEnd() {
  Bytes photo = densePhoto(1200, 16, true);
  std::uint32_t state = 11;
  for (std::size_t i = 0; i < (std::size_t{36} << 20); ++i) {
    state = state * 1664525u + 1013904223u;
    photo.push_back(static_cast<std::uint8_t>(state >> 24));
  }
  return photo;
}

const std::vector<std::pair<const char*, std::function<Bytes()>>>& files() {
  static const std::vector<std::pair<const char*, std::function<Bytes()>>> all = {
      {"progressive-444-8000.jpg", [] { return CraftedJpeg::make(colourFrame(8000, 8000, 1, CraftedJpeg::usualProgression())); }},
      {"progressive-420-8000.jpg", [] { return CraftedJpeg::make(colourFrame(8000, 8000, 2, CraftedJpeg::usualProgression())); }},
      {"progressive-444-8192.jpg", [] { return CraftedJpeg::make(colourFrame(8192, 8192, 1, CraftedJpeg::usualProgression())); }},
      {"progressive-444-65500x1024.jpg",
       [] { return CraftedJpeg::make(colourFrame(65500, 1024, 1, CraftedJpeg::usualProgression())); }},
      {"arithmetic-444-8000.jpg", [] { return arithmeticFile(8000); }},
      {"dense-progressive-444-8000.jpg", [] { return densePhoto(8000, 16, true); }},
      {"dense-baseline-444-8000.jpg", [] { return densePhoto(8000, 16, false); }},
      {"scans-2000-8000.jpg", [] { return lz::test::ManyScanJpeg::make(8000, 8000, 2000); }},
      {"scans-500-8000.jpg", [] { return lz::test::ManyScanJpeg::make(8000, 8000, 500); }},
      {"refinements-444-8000.jpg", [] { return CraftedJpeg::make(colourFrame(8000, 8000, 1, CraftedJpeg::refinementRounds(3, 11))); }},
      {"refinements-grey-8000.jpg", [] {
         auto frame = colourFrame(8000, 8000, 1, CraftedJpeg::refinementRounds(1, 35));
         frame.components = 1;
         return CraftedJpeg::make(frame);
       }},
      {"restarts-444-8000.jpg", [] {
         auto frame = colourFrame(8000, 8000, 1, CraftedJpeg::usualProgression());
         frame.restartInterval = 1;
         return CraftedJpeg::make(frame);
       }},
      {"long-codes-baseline-444-8000.jpg", [] {
         auto frame = colourFrame(8000, 8000, 1, {{{0, 1, 2}, 0, 63, 0, 0}});
         frame.progressive = false;
         frame.longCodes = true;
         return CraftedJpeg::make(frame);
       }},
      {"long-codes-progressive-444-8000.jpg", [] {
         std::vector<CraftedJpeg::Scan> scans = {{{0, 1, 2}, 0, 0, 0, 0}};
         for (int round = 0; round < 5; ++round) {
           for (int c = 0; c < 3; ++c) scans.push_back({{c}, 1, 63, 0, 0});
         }
         auto frame = colourFrame(8000, 8000, 1, scans);
         frame.longCodes = true;
         return CraftedJpeg::make(frame);
       }},
      {"within-first-scans-444-8000.jpg",
       [] { return CraftedJpeg::make(colourFrame(8000, 8000, 1, firstScansWithin(3, 3 * kBlocks8000))); }},
      {"within-first-scans-420-8000.jpg", [] {
         return CraftedJpeg::make(colourFrame(8000, 8000, 2, firstScansWithin(1, 3 * kBlocks8000 / 2)));
       }},
      {"within-first-scans-grey-8000.jpg", [] {
         auto frame = colourFrame(8000, 8000, 1, firstScansWithin(1, kBlocks8000));
         frame.components = 1;
         return CraftedJpeg::make(frame);
       }},
      {"within-refinements-444-8000.jpg", [] { return CraftedJpeg::make(colourFrame(8000, 8000, 1, refinementsWithin())); }},
      {"within-dc-scans-444-8000.jpg", [] { return CraftedJpeg::make(colourFrame(8000, 8000, 1, dcScansWithin(3))); }},
      {"within-dc-scans-grey-8000.jpg", [] {
         auto frame = colourFrame(8000, 8000, 1, dcScansWithin(1));
         frame.components = 1;
         return CraftedJpeg::make(frame);
       }},
      {"within-restarts-444-8000.jpg", [] {
         std::vector<CraftedJpeg::Scan> scans = {{{0, 1, 2}, 0, 0, 0, 0}};
         for (int i = 0; i < 12; ++i) scans.push_back({{i % 3}, 1, 63, 0, 0});
         auto frame = colourFrame(8000, 8000, 1, scans);
         frame.restartInterval = 1;
         return CraftedJpeg::make(frame);
       }},
      {"decoy-32760.jpg", [] {
         CraftedJpeg::Frame frame;
         frame.width = frame.height = 32760;
         frame.scans = {{{0}, 0, 0, 0, 0}};
         return behindADecoy(CraftedJpeg::make(frame));
       }},
      {"png-run-on-4mb.png", [] { return pngRunningOn(4); }},
      {"png-run-on-39mb.png", [] { return pngRunningOn(39); }},
      {"png-8000.png", [] { return flatPng(8000, 8000, false); }},
      {"png-interlaced-8000.png", [] { return flatPng(8000, 8000, true); }},
      {"png-8192.png", [] { return flatPng(8192, 8192, false); }},
      {"png-16-interlaced-8000.png", [] { return flatPng(8000, 8000, true, true); }},
      {"png-16-8192.png", [] { return flatPng(8192, 8192, false, true); }},
      {"png-16-paeth-interlaced-8000.png", [] { return flatPng(8000, 8000, true, true, 4); }},
      {"png-16-paeth-8192.png", [] { return flatPng(8192, 8192, false, true, 4); }},
      {"png-tiny-chunks.png", [] { return pngOfTinyChunks(1000, 750); }},
      {"png-profiles-1000.png", [] { return pngOfProfiles(1000); }},
      {"png-profiles-4800.png", [] { return pngOfProfiles(4800); }},
      {"png-empty-blocks-39mb.png", [] { return pngOfEmptyBlocks(39); }},
      {"png-empty-blocks-63mb.png", [] { return pngOfEmptyBlocks(63); }},
      {"photo-markers-in-a-comment.jpg", [] { return photoWithMarkersInAComment(); }},
      {"photo-36mb-after-its-end.jpg", [] { return photoWithNoiseAfterItsEnd(); }},
  };
  return all;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"sound progressive 4:4:4 8000 (read)", "progressive-444-8000.jpg", Road::Read},
      {"sound progressive 4:4:4 8000 (thumbnail)", "progressive-444-8000.jpg", Road::Thumbnail},
      {"sound progressive 4:2:0 8000 (read)", "progressive-420-8000.jpg", Road::Read},
      {"sound progressive 4:4:4 8192 (decode)", "progressive-444-8192.jpg", Road::Decode},
      {"sound progressive 4:4:4 65500x1024 (decode)", "progressive-444-65500x1024.jpg", Road::Decode},
      {"dense photo progressive 4:4:4 8000 (read)", "dense-progressive-444-8000.jpg", Road::Read},
      {"dense photo baseline 4:4:4 8000 (read)", "dense-baseline-444-8000.jpg", Road::Read},
      {"arithmetic 4:4:4 8000 (read)", "arithmetic-444-8000.jpg", Road::Read},
      {"2000 scans 8000 (thumbnail)", "scans-2000-8000.jpg", Road::Thumbnail},
      {"500 scans 8000 (thumbnail)", "scans-500-8000.jpg", Road::Thumbnail},
      {"refinement rounds 4:4:4 8000 (read)", "refinements-444-8000.jpg", Road::Read},
      {"refinement rounds grey 8000 (read)", "refinements-grey-8000.jpg", Road::Read},
      {"restart every MCU 4:4:4 8000 (read)", "restarts-444-8000.jpg", Road::Read},
      {"16-bit codes baseline 4:4:4 8000 (read)", "long-codes-baseline-444-8000.jpg", Road::Read},
      {"16-bit codes progressive 4:4:4 8000 (read)", "long-codes-progressive-444-8000.jpg", Road::Read},
      {"first scans within bound 4:4:4 8000 (read)", "within-first-scans-444-8000.jpg", Road::Read},
      {"first scans within bound 4:2:0 8000 (read)", "within-first-scans-420-8000.jpg", Road::Read},
      {"first scans within bound grey 8000 (read)", "within-first-scans-grey-8000.jpg", Road::Read},
      {"first scans within bound 4:4:4 8000 (thumb)", "within-first-scans-444-8000.jpg", Road::Thumbnail},
      {"refinements within bound 4:4:4 8000 (read)", "within-refinements-444-8000.jpg", Road::Read},
      {"DC scans within bound 4:4:4 8000 (read)", "within-dc-scans-444-8000.jpg", Road::Read},
      {"DC scans within bound grey 8000 (read)", "within-dc-scans-grey-8000.jpg", Road::Read},
      {"restarts, 12 AC scans 4:4:4 8000 (read)", "within-restarts-444-8000.jpg", Road::Read},
      {"decoy header, 32760 frame (read)", "decoy-32760.jpg", Road::Read},
      {"decoy header, 32760 frame (thumbnail)", "decoy-32760.jpg", Road::Thumbnail},
      {"32760 frame (decode)", "decoy-32760.jpg", Road::Decode},
      {"PNG 1x1 running on 4 MB (read)", "png-run-on-4mb.png", Road::Read},
      {"PNG 1x1 running on 39 MB (read)", "png-run-on-39mb.png", Road::Read},
      {"PNG 8000 (read)", "png-8000.png", Road::Read},
      {"PNG 8000 (thumbnail)", "png-8000.png", Road::Thumbnail},
      {"PNG 8000 interlaced (read)", "png-interlaced-8000.png", Road::Read},
      {"PNG 8192 (decode)", "png-8192.png", Road::Decode},
      {"PNG 16-bit 8000 interlaced (read)", "png-16-interlaced-8000.png", Road::Read},
      {"PNG 16-bit 8192 (decode)", "png-16-8192.png", Road::Decode},
      {"PNG 16-bit Paeth 8000 interlaced (read)", "png-16-paeth-interlaced-8000.png", Road::Read},
      {"PNG 16-bit Paeth 8192 (decode)", "png-16-paeth-8192.png", Road::Decode},
      {"PNG noise in 1-byte IDAT chunks (read)", "png-tiny-chunks.png", Road::Read},
      {"PNG 16-bit 8000 interlaced (thumbnail)", "png-16-interlaced-8000.png", Road::Thumbnail},
      {"PNG 16x16, 1,000 profiles of 7.9 MB (read)", "png-profiles-1000.png", Road::Read},
      {"PNG 16x16, 1,000 profiles of 7.9 MB (thumbnail)", "png-profiles-1000.png", Road::Thumbnail},
      {"PNG 16x16, 4,800 profiles, 37 MB (read)", "png-profiles-4800.png", Road::Read},
      {"PNG 1x1, 39 MB of empty blocks (read)", "png-empty-blocks-39mb.png", Road::Read},
      {"PNG 1x1, 63 MB of empty blocks (decode)", "png-empty-blocks-63mb.png", Road::Decode},
      {"photo 1200, 501 FF DA in a comment (read)", "photo-markers-in-a-comment.jpg", Road::Read},
      {"photo 1200, 36 MB after its end (read)", "photo-36mb-after-its-end.jpg", Road::Read},
  };
  return all;
}

double threadCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

Bytes readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void makeFiles(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const auto& [name, make] : files()) {
    const auto path = folder / name;
    if (std::filesystem::exists(path)) continue;
    const Bytes bytes = make();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
}

// In the child: the read, and its answer on standard output as "<cpu seconds> <answer>".
void runCase(const Case& c, const std::string& path, int out) {
  std::string answer;
  double cpu = 0;
  if (c.road == Road::Decode) {
    const Bytes bytes = readAll(path);
    const double start = threadCpuSeconds();
    const auto image = kit::ImageCodec::decode(bytes);
    cpu = threadCpuSeconds() - start;
    answer = image ? std::to_string(image->pixelWidth()) + "x" + std::to_string(image->pixelHeight()) : "refused";
  } else {
    const double start = threadCpuSeconds();
    const auto result = c.road == Road::Read ? kit::PictureFile::readHere(path) : kit::PictureFile::readHere(path, 180, 2.0);
    cpu = threadCpuSeconds() - start;
    answer = result.image ? std::to_string(result.image->pixelWidth()) + "x" + std::to_string(result.image->pixelHeight())
                          : "problem " + std::to_string(static_cast<int>(result.problem));
  }
  const std::string line = std::to_string(cpu) + " " + answer;
  (void)!::write(out, line.data(), line.size());
}

struct Measured {
  double cpu = 0;
  double peakMegabytes = 0;
  std::string answer;
};

// The case in a child process of its own: its CPU time and answer through a pipe, its peak
// resident memory from the kernel's account of it.
Measured measure(const Case& c, const std::string& path) {
  Measured measured;
  int pipes[2];
  if (::pipe(pipes) != 0) return measured;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipes[0]);
    runCase(c, path, pipes[1]);
    ::_exit(0);
  }
  ::close(pipes[1]);
  char text[256] = {};
  std::size_t got = 0;
  for (ssize_t n; (n = ::read(pipes[0], text + got, sizeof text - 1 - got)) > 0;) got += static_cast<std::size_t>(n);
  ::close(pipes[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  char answer[200] = {};
  if (std::sscanf(text, "%lf %199[^\n]", &measured.cpu, answer) < 1) {
    std::snprintf(answer, sizeof answer, "died (status %d)", status);
  }
  measured.answer = answer;
  measured.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return measured;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "lz-picture-cost";
  std::vector<std::string> wanted;
  bool writeOnly = false;
  int runs = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if ((argument == "--files" || argument == "--write") && i + 1 < argc) {
      folder = argv[++i];
      writeOnly = argument == "--write";
    } else if (argument == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      wanted.push_back(argument);
    }
  }
  makeFiles(folder);
  if (writeOnly) return 0;
  std::printf("%-46s %9s %9s %9s  %s\n", "case", "file KB", "CPU s", "peak MB", "answer");
  for (const Case& c : cases()) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), c.file) == wanted.end()) continue;
    const std::string path = (folder / c.file).string();
    double leastCpu = 1e9;
    double largestPeak = 0;
    std::string answer;
    for (int run = 0; run < runs; ++run) {
      const Measured measured = measure(c, path);
      leastCpu = std::min(leastCpu, measured.cpu);
      largestPeak = std::max(largestPeak, measured.peakMegabytes);
      answer = measured.answer;
    }
    std::printf("%-46s %9.0f %9.2f %9.0f  %s\n", c.name, static_cast<double>(std::filesystem::file_size(path)) / 1024.0,
                leastCpu, largestPeak, answer.c_str());
    std::fflush(stdout);
  }
  return 0;
}
