#pragma once
// JPEG files of flat blocks (every coefficient zero, a plain grey picture) written marker by
// marker to a script of scans, so that a test or a benchmark can build the structures that
// make a decoder work hard while the file stays small: thousands of scans, refinement scans
// that walk every coefficient of every block, restart markers after every block, Huffman
// codes of the longest length. Every value is checked by the decoder just as a camera's file
// would be: a script is valid exactly when the progression it describes is.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lz::test {

class CraftedJpeg {
 public:
  // One scan: the components it codes (indexes into the frame's), its band of coefficients
  // (Ss..Se) and its successive approximation (Ah, Al). A sequential file's scans code
  // the whole band 0..63.
  struct Scan {
    std::vector<int> components;
    int Ss = 0;
    int Se = 0;
    int Ah = 0;
    int Al = 0;
  };

  struct Frame {
    int width = 0;
    int height = 0;
    int components = 1;                 // 1 (grey) or 3 (YCbCr)
    int lumaSampling = 1;               // 1: 4:4:4; 2: 4:2:0 (luma sampled 2 x 2)
    bool progressive = true;
    int restartInterval = 0;            // in MCUs; 0 for none
    // Every symbol coded with 16 bits, and no end-of-band runs: each block of each scan
    // costs the decoder a symbol read the slow way.
    bool longCodes = false;
    // Bits a sample (12 for a kind the usual libjpeg cannot read).
    int precision = 8;
    std::vector<Scan> scans;
  };

  static std::vector<std::uint8_t> make(const Frame& frame) {
    CraftedJpeg out(frame);
    out.marker(0xD8);
    out.quantTable();
    out.frameHeader();
    out.huffmanTables();
    if (frame.restartInterval > 0) out.restartIntervalSegment();
    for (const Scan& scan : frame.scans) out.scan(scan);
    out.marker(0xD9);
    return out.bytes_;
  }

  // A sequential grey file of samples of `precision` bits.
  static std::vector<std::uint8_t> ofPrecision(int precision) {
    Frame frame;
    frame.width = frame.height = 16;
    frame.progressive = false;
    frame.precision = precision;
    frame.scans = {{{0}, 0, 63, 0, 0}};
    return make(frame);
  }

  // The scans of a usual progressive colour file: the script libjpeg's own encoder uses.
  static std::vector<Scan> usualProgression() {
    return {
        {{0, 1, 2}, 0, 0, 0, 1}, {{0}, 1, 5, 0, 2},  {{2}, 1, 63, 0, 1}, {{1}, 1, 63, 0, 1},
        {{0}, 6, 63, 0, 2},      {{0}, 1, 63, 2, 1}, {{0, 1, 2}, 0, 0, 1, 0}, {{2}, 1, 63, 1, 0},
        {{1}, 1, 63, 1, 0},      {{0}, 1, 63, 1, 0},
    };
  }

  // For every component: its DC scan, then `rounds` times a first AC scan of the whole band
  // at the coarsest precision followed by the thirteen refinement scans down to full
  // precision. Each refinement scan walks all 63 coefficients of every block.
  static std::vector<Scan> refinementRounds(int components, int rounds) {
    std::vector<Scan> scans;
    Scan dc{{}, 0, 0, 0, 0};
    for (int c = 0; c < components; ++c) dc.components.push_back(c);
    scans.push_back(dc);
    for (int round = 0; round < rounds; ++round) {
      for (int c = 0; c < components; ++c) {
        scans.push_back({{c}, 1, 63, 0, 13});
        for (int bit = 13; bit > 0; --bit) scans.push_back({{c}, 1, 63, bit, bit - 1});
      }
    }
    return scans;
  }

 private:
  explicit CraftedJpeg(const Frame& frame) : frame_(frame) {}

  int maxSampling() const { return frame_.components == 3 ? frame_.lumaSampling : 1; }
  int sampling(int component) const { return component == 0 ? maxSampling() : 1; }
  static std::size_t ceilDiv(std::size_t a, std::size_t b) { return (a + b - 1) / b; }
  std::size_t blocksWide(int component) const {
    return ceilDiv(ceilDiv(static_cast<std::size_t>(frame_.width) * sampling(component), maxSampling()), 8);
  }
  std::size_t blocksHigh(int component) const {
    return ceilDiv(ceilDiv(static_cast<std::size_t>(frame_.height) * sampling(component), maxSampling()), 8);
  }

  void byte(unsigned value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
  void word(unsigned value) {
    byte(value >> 8);
    byte(value & 0xFF);
  }
  void marker(unsigned code) {
    byte(0xFF);
    byte(code);
  }

  void quantTable() {
    marker(0xDB);
    word(2 + 1 + 64);
    byte(0);  // 8-bit values, table 0
    for (int i = 0; i < 64; ++i) byte(1);
  }

  void frameHeader() {
    marker(frame_.progressive ? 0xC2 : 0xC0);
    word(static_cast<unsigned>(2 + 6 + 3 * frame_.components));
    byte(static_cast<unsigned>(frame_.precision));
    word(static_cast<unsigned>(frame_.height));
    word(static_cast<unsigned>(frame_.width));
    byte(static_cast<unsigned>(frame_.components));
    for (int c = 0; c < frame_.components; ++c) {
      byte(static_cast<unsigned>(c + 1));
      byte(static_cast<unsigned>(sampling(c) * 16 + sampling(c)));
      byte(0);
    }
  }

  // DC table 0: the one symbol 0 (no difference). AC table 0: end of band (0x00) and, in a
  // progressive file, the end-of-band runs EOB1..EOB14 (0x10 .. 0xE0). Short codes: "0" for
  // DC, four bits for AC. Long codes: every code 16 bits long.
  void huffmanTables() {
    const int dcLength = frame_.longCodes ? 16 : 1;
    marker(0xC4);
    word(2 + 1 + 16 + 1);
    byte(0x00);
    for (int length = 1; length <= 16; ++length) byte(length == dcLength ? 1 : 0);
    byte(0);

    const unsigned symbols = frame_.progressive && !frame_.longCodes ? 15 : 1;
    const int acLength = frame_.longCodes ? 16 : 4;
    marker(0xC4);
    word(2 + 1 + 16 + symbols);
    byte(0x10);
    for (int length = 1; length <= 16; ++length) byte(length == acLength ? symbols : 0);
    for (unsigned run = 0; run < symbols; ++run) byte(run << 4);
  }

  void restartIntervalSegment() {
    marker(0xDD);
    word(4);
    word(static_cast<unsigned>(frame_.restartInterval));
  }

  void scanHeader(const Scan& scan) {
    marker(0xDA);
    word(static_cast<unsigned>(2 + 1 + 2 * scan.components.size() + 3));
    byte(static_cast<unsigned>(scan.components.size()));
    for (int c : scan.components) {
      byte(static_cast<unsigned>(c + 1));
      byte(0x00);
    }
    byte(static_cast<unsigned>(scan.Ss));
    byte(static_cast<unsigned>(scan.Se));
    byte(static_cast<unsigned>(scan.Ah * 16 + scan.Al));
  }

  // The scan's MCUs in order, each as the count of blocks it holds; interleaved scans hold
  // every component's sampling, a scan of one component one block an MCU.
  void scan(const Scan& scan) {
    scanHeader(scan);
    std::size_t mcus = 0;
    std::size_t blocksPerMcu = 0;
    if (scan.components.size() == 1) {
      mcus = blocksWide(scan.components[0]) * blocksHigh(scan.components[0]);
      blocksPerMcu = 1;
    } else {
      const std::size_t side = 8 * static_cast<std::size_t>(maxSampling());
      mcus = ceilDiv(static_cast<std::size_t>(frame_.width), side) * ceilDiv(static_cast<std::size_t>(frame_.height), side);
      for (int c : scan.components) blocksPerMcu += static_cast<std::size_t>(sampling(c) * sampling(c));
    }
    const std::size_t interval = frame_.restartInterval > 0 ? static_cast<std::size_t>(frame_.restartInterval) : mcus;
    unsigned restart = 0;
    for (std::size_t first = 0; first < mcus; first += interval) {
      if (first > 0) {
        flush();
        marker(0xD0 + (restart++ & 7));
      }
      const std::size_t blocks = std::min(interval, mcus - first) * blocksPerMcu;
      codeBlocks(scan, blocks);
    }
    flush();
  }

  void codeBlocks(const Scan& scan, std::size_t blocks) {
    const bool dcOnly = frame_.progressive && scan.Se == 0;
    if (dcOnly && scan.Ah > 0) {
      for (std::size_t i = 0; i < blocks; ++i) bits(0, 1);  // the next bit of each DC value
      return;
    }
    if (dcOnly) {
      for (std::size_t i = 0; i < blocks; ++i) dcSymbol();
      return;
    }
    if (!frame_.progressive) {
      for (std::size_t i = 0; i < blocks; ++i) {
        dcSymbol();
        endOfBand(0);
      }
      return;
    }
    if (frame_.longCodes) {
      for (std::size_t i = 0; i < blocks; ++i) endOfBand(0);
      return;
    }
    endOfBandRuns(blocks);
  }

  void dcSymbol() { bits(0, frame_.longCodes ? 16 : 1); }

  // The end-of-band symbol EOBn, whose n extra bits follow it.
  void endOfBand(unsigned n) { bits(n, frame_.longCodes ? 16 : 4); }

  // Runs of at most 32767 blocks: EOBn covers 2^n .. 2^(n+1) - 1 blocks, its n extra bits
  // saying how many past 2^n.
  void endOfBandRuns(std::size_t blocks) {
    while (blocks > 0) {
      const std::size_t run = std::min<std::size_t>(blocks, 32767);
      unsigned n = 0;
      while ((std::size_t{2} << n) <= run) ++n;
      endOfBand(n);
      bits(static_cast<std::uint32_t>(run - (std::size_t{1} << n)), n);
      blocks -= run;
    }
  }

  void bits(std::uint32_t value, unsigned count) {
    for (unsigned i = count; i-- > 0;) {
      pending_ = (pending_ << 1) | ((value >> i) & 1u);
      if (++pendingCount_ == 8) emitPending();
    }
  }
  // A scan's (or restart interval's) last byte is padded with one bits.
  void flush() {
    while (pendingCount_ != 0) bits(1, 1);
  }
  void emitPending() {
    byte(pending_);
    if (pending_ == 0xFF) byte(0);  // a data byte 0xFF is followed by 0x00
    pending_ = 0;
    pendingCount_ = 0;
  }

  const Frame& frame_;
  std::vector<std::uint8_t> bytes_;
  unsigned pending_ = 0;
  unsigned pendingCount_ = 0;
};

}  // namespace lz::test
