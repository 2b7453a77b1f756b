#pragma once
// A progressive grey JPEG of any size made of as many scans as asked, each scan tiny: after
// the one DC scan, every further scan sends the first AC coefficient of all blocks as runs of
// end-of-band codes (a few bytes for a million blocks), and each is a valid step of the
// progression. A decoder still visits every block in every scan, so the cost of reading such
// a file grows with width x height x scans while the file stays small: 2,000 scans of
// 8000 x 8000 pixels take about 300 KB. Written marker by marker; every value is checked by
// the decoder just as a camera's file would be.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lz::test {

class ManyScanJpeg {
 public:
  // `scans` counts every scan, the DC scan included (at least 1).
  static std::vector<std::uint8_t> make(int width, int height, int scans) {
    ManyScanJpeg out;
    out.marker(0xD8);
    out.quantTable();
    out.frameHeader(width, height);
    out.huffmanTables();
    const std::size_t blocks = blocksOf(width) * blocksOf(height);
    out.scanHeader(0, 0);
    out.dcData(blocks);
    for (int scan = 1; scan < scans; ++scan) {
      out.scanHeader(1, 1);
      out.endOfBandRuns(blocks);
    }
    out.marker(0xD9);
    return out.bytes_;
  }

 private:
  static std::size_t blocksOf(int side) { return (static_cast<std::size_t>(side) + 7) / 8; }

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

  // SOF2: progressive, Huffman coded; one component sampled 1 x 1 with table 0.
  void frameHeader(int width, int height) {
    marker(0xC2);
    word(2 + 6 + 3);
    byte(8);
    word(static_cast<unsigned>(height));
    word(static_cast<unsigned>(width));
    byte(1);
    byte(1);
    byte(0x11);
    byte(0);
  }

  // DC table 0: the one symbol 0 (no difference) as the code "0". AC table 0: the fifteen
  // end-of-band run symbols EOB0..EOB14 (0x00, 0x10, .. 0xE0) as four-bit codes 0000..1110.
  void huffmanTables() {
    marker(0xC4);
    word(2 + 1 + 16 + 1);
    byte(0x00);
    byte(1);
    for (int length = 2; length <= 16; ++length) byte(0);
    byte(0);

    marker(0xC4);
    word(2 + 1 + 16 + 15);
    byte(0x10);
    for (int length = 1; length <= 16; ++length) byte(length == 4 ? 15 : 0);
    for (unsigned run = 0; run < 15; ++run) byte(run << 4);
  }

  // SOS for the one component over coefficients first..last, first pass (Ah = Al = 0).
  void scanHeader(unsigned first, unsigned last) {
    marker(0xDA);
    word(2 + 1 + 2 + 3);
    byte(1);
    byte(1);
    byte(0x00);
    byte(first);
    byte(last);
    byte(0x00);
  }

  void dcData(std::size_t blocks) {
    for (std::size_t i = 0; i < blocks; ++i) bits(0, 1);
    flush();
  }

  // Runs of at most 32767 blocks: EOBn covers 2^n .. 2^(n+1) - 1 blocks, its n extra bits
  // saying how many past 2^n.
  void endOfBandRuns(std::size_t blocks) {
    while (blocks > 0) {
      const std::size_t run = blocks < 32767 ? blocks : 32767;
      unsigned n = 0;
      while ((std::size_t{2} << n) <= run) ++n;
      bits(n, 4);
      bits(static_cast<std::uint32_t>(run - (std::size_t{1} << n)), n);
      blocks -= run;
    }
    flush();
  }

  void bits(std::uint32_t value, unsigned count) {
    for (unsigned i = count; i-- > 0;) {
      pending_ = (pending_ << 1) | ((value >> i) & 1u);
      if (++pendingCount_ == 8) emitPending();
    }
  }
  // The scan's last byte is padded with one bits.
  void flush() {
    while (pendingCount_ != 0) bits(1, 1);
  }
  void emitPending() {
    byte(pending_);
    if (pending_ == 0xFF) byte(0);  // a data byte 0xFF is followed by 0x00
    pending_ = 0;
    pendingCount_ = 0;
  }

  std::vector<std::uint8_t> bytes_;
  unsigned pending_ = 0;
  unsigned pendingCount_ = 0;
};

}  // namespace lz::test
