#pragma once
// PNG files written chunk by chunk, for pictures whose compressed stream goes on after the
// picture's last row: the rows, then as much more compressible data as asked in the same zlib
// stream (zeros, about a thousand to a byte of the file), then either the stream's proper end
// or damage, and a chunk checksum that may be wrong. A reader that stops at the last row reads
// the picture at once; one that inflates the rest spends seconds a megabyte on it, and fails
// on a wrong checksum. Or a stream that begins with empty blocks of dynamic codes (each a
// code table to build for nothing, some 12 bytes of the file), a stream made with fixed codes
// or none (the most a sound encoder's data takes), and colour profiles (iCCP chunks) before
// the picture's data, each of which a reader that inflates it spends milliseconds on.
#include "kit/media/Image.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace lz::test {

class CraftedPng {
 public:
  enum class After { StreamEnd, Damage };

  struct Options {
    bool interlaced = false;
    // Bytes of the file taken by compressed zeros after the last row (at least that many).
    std::size_t runOnBytes = 0;
    After after = After::StreamEnd;
    bool sixteenBits = false;  // every sample written twice as a 16-bit one
    // The compressed stream cut into IDAT chunks of this many bytes; 0 for one chunk.
    std::size_t idatChunkBytes = 0;
    bool lastChecksumWrong = false;  // the last IDAT chunk's
    // The filter type of every row; its bytes are written as they are, so only a picture of
    // zeros stays itself under another filter than 0 (none).
    std::uint8_t filter = 0;
    // Bytes of the file taken by empty blocks of dynamic codes before the rows (at least that
    // many; not with runOnBytes).
    std::size_t emptyBlockBytes = 0;
    // How the rows are compressed: zlib's best, fixed codes alone, or stored blocks.
    enum class Coding { Best, FixedCodes, Stored } coding = Coding::Best;
    // The run-on data (runOnBytes) in IDAT chunks of its own after the rows' chunk.
    bool runOnApart = false;
    // iCCP chunks before the picture's data, each the same valid RGB profile of this many bytes
    // (a header, one tag and zeros, which compress about a thousand to one).
    int profiles = 0;
    std::uint32_t profileBytes = 7'900'000;
    // A wrong checksum on the IDAT chunk of this index (counted from 0), or none.
    int wrongChecksumChunk = -1;
    // The first gAMA chunk's gamma (times 100000) after the profiles, or none.
    std::uint32_t gammaAfterProfiles = 0;
  };

  // The picture as 8-bit RGBA.
  static std::vector<std::uint8_t> make(const kit::Image& picture, const Options& options) {
    CraftedPng out;
    out.bytes_ = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    appendWord(header, static_cast<std::uint32_t>(picture.pixelWidth()));
    appendWord(header, static_cast<std::uint32_t>(picture.pixelHeight()));
    header.insert(header.end(), {static_cast<std::uint8_t>(options.sixteenBits ? 16 : 8), 6, 0, 0,
                                 static_cast<std::uint8_t>(options.interlaced ? 1 : 0)});
    out.chunk("IHDR", header);
    if (options.profiles > 0) {
      const auto profile = profileChunk(options.profileBytes);
      for (int i = 0; i < options.profiles; ++i) out.chunk("iCCP", profile);
    }
    if (options.gammaAfterProfiles > 0) {
      std::vector<std::uint8_t> gamma;
      appendWord(gamma, options.gammaAfterProfiles);
      out.chunk("gAMA", gamma);
    }
    std::size_t rowsEnd = 0;
    const auto stream = compressed(rowsOf(picture, options), options, rowsEnd);
    const std::size_t piece = options.idatChunkBytes > 0 ? options.idatChunkBytes : stream.size();
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0; at < stream.size(); at += piece) cuts.push_back(at);
    if (options.runOnApart && rowsEnd < stream.size()) {
      cuts.push_back(rowsEnd);
      std::sort(cuts.begin(), cuts.end());
      cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    }
    for (std::size_t i = 0; i < cuts.size(); ++i) {
      const std::size_t end = i + 1 < cuts.size() ? cuts[i + 1] : stream.size();
      out.chunk("IDAT", std::vector<std::uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(cuts[i]),
                                                  stream.begin() + static_cast<std::ptrdiff_t>(end)));
      if (static_cast<int>(i) == options.wrongChecksumChunk) out.bytes_.back() ^= 0xFF;
    }
    if (options.lastChecksumWrong) out.bytes_.back() ^= 0xFF;
    out.chunk("IEND", {});
    return out.bytes_;
  }

  // An RGB display profile in XYZ that libpng finds valid: its length, class, colour space,
  // signature and one tag that lies within it (at least 156 bytes, a multiple of 4).
  static std::vector<std::uint8_t> profile(std::uint32_t length) {
    std::vector<std::uint8_t> profile(length, 0);
    const auto put = [&](std::size_t at, const char* text) {
      for (int i = 0; i < 4; ++i) profile[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(text[i]);
    };
    const auto putWord = [&](std::size_t at, std::uint32_t value) {
      for (int i = 0; i < 4; ++i) profile[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    putWord(0, length);
    profile[8] = 2;  // version 2
    put(12, "mntr");
    put(16, "RGB ");
    put(20, "XYZ ");
    put(36, "acsp");
    const std::uint8_t d50[12] = {0x00, 0x00, 0xf6, 0xd6, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xd3, 0x2d};
    std::copy(std::begin(d50), std::end(d50), profile.begin() + 68);
    putWord(128, 1);  // one tag
    put(132, "desc");
    putWord(136, 144);
    putWord(140, 12);
    return profile;
  }

 private:
  static void appendWord(std::vector<std::uint8_t>& to, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<std::uint8_t>(value >> shift));
  }

  void chunk(const std::string& type, const std::vector<std::uint8_t>& data) {
    appendWord(bytes_, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = bytes_.size();
    bytes_.insert(bytes_.end(), type.begin(), type.end());
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    const uLong crc = crc32(0, bytes_.data() + typeAt, static_cast<uInt>(bytes_.size() - typeAt));
    appendWord(bytes_, static_cast<std::uint32_t>(crc));
  }

  // An iCCP chunk's data: a name, the compression method and a zlib stream of the profile.
  static std::vector<std::uint8_t> profileChunk(std::uint32_t length) {
    const auto profile = CraftedPng::profile(length);
    std::vector<std::uint8_t> data = {'I', 'C', 'C', 0, 0};
    uLongf size = compressBound(length);
    std::vector<std::uint8_t> packed(size);
    compress2(packed.data(), &size, profile.data(), length, Z_BEST_COMPRESSION);
    data.insert(data.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
    return data;
  }

  // Bits written from the lowest of each byte up, as deflate writes them.
  struct Bits {
    std::vector<std::uint8_t> bytes;
    int used = 8;
    void put(std::uint32_t value, int count) {
      for (int i = 0; i < count; ++i) {
        if (used == 8) {
          bytes.push_back(0);
          used = 0;
        }
        bytes.back() = static_cast<std::uint8_t>(bytes.back() | (((value >> i) & 1u) << used));
        ++used;
      }
    }
    // A Huffman code, written from its first bit.
    void code(std::uint32_t value, int count) {
      for (int i = count - 1; i >= 0; --i) put((value >> i) & 1u, 1);
    }
  };

  // An empty block of dynamic codes (not the last): a table of code length codes (18, 0 and 1),
  // the literal and length code of the end of block alone, no distance code, then that end.
  static void emptyDynamicBlock(Bits& bits) {
    bits.put(0, 1);   // not the last block
    bits.put(2, 2);   // dynamic codes
    bits.put(0, 5);   // 257 literal and length codes
    bits.put(0, 5);   // one distance code
    bits.put(14, 4);  // 18 code length codes, in the order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1
    const int lengths[18] = {0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    for (int length : lengths) bits.put(static_cast<std::uint32_t>(length), 3);
    // The codes: 18 is "0", 0 is "10", 1 is "11".
    bits.code(0, 1);
    bits.put(138 - 11, 7);  // 138 zeros
    bits.code(0, 1);
    bits.put(118 - 11, 7);  // 118 more: every literal is unused
    bits.code(3, 2);        // the end of block's code is one bit long
    bits.code(2, 2);        // the distance code is unused
    bits.code(0, 1);        // the end of the block
  }

  // The filtered rows (filter type 0 before each), pass by pass when interlaced.
  static std::vector<std::uint8_t> rowsOf(const kit::Image& picture, const Options& options) {
    struct Pass {
      int x0, y0, dx, dy;
    };
    static constexpr std::array<Pass, 7> kAdam7 = {
        {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
    const std::array<Pass, 1> whole = {{{0, 0, 1, 1}}};
    std::vector<std::uint8_t> rows;
    const int width = picture.pixelWidth();
    const int height = picture.pixelHeight();
    const auto emit = [&](const Pass& pass) {
      if (pass.x0 >= width) return;  // a pass without columns has no rows either
      for (int y = pass.y0; y < height; y += pass.dy) {
        rows.push_back(options.filter);
        for (int x = pass.x0; x < width; x += pass.dx) {
          const std::uint8_t* pixel = &picture.rgba()[(static_cast<std::size_t>(y) * width + x) * 4];
          for (int c = 0; c < 4; ++c) {
            rows.push_back(pixel[c]);
            if (options.sixteenBits) rows.push_back(pixel[c]);
          }
        }
      }
    };
    if (options.interlaced) {
      for (const Pass& pass : kAdam7) emit(pass);
    } else {
      emit(whole[0]);
    }
    return rows;
  }

  // One zlib stream: the rows, flushed to a byte boundary; then the same compressed block of
  // a megabyte of zeros as often as it takes (the window it refers back to holds zeros every
  // time); then the stream's end with its checksum, or a block of the reserved type.
  static std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t>& rows, const Options& options,
                                              std::size_t& rowsEnd) {
    if (options.emptyBlockBytes > 0 || options.coding != Options::Coding::Best) {
      return rawlyCompressed(rows, options, rowsEnd);
    }
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const auto deflateSome = [&](const std::uint8_t* data, std::size_t size, int flush) {
      std::vector<std::uint8_t> piece(deflateBound(&stream, static_cast<uLong>(size)) + 64);
      stream.next_in = const_cast<Bytef*>(data);
      stream.avail_in = static_cast<uInt>(size);
      stream.next_out = piece.data();
      stream.avail_out = static_cast<uInt>(piece.size());
      deflate(&stream, flush);
      piece.erase(piece.end() - static_cast<std::ptrdiff_t>(stream.avail_out), piece.end());
      return piece;
    };
    const auto out = deflateSome(rows.data(), rows.size(), options.runOnBytes > 0 ? Z_SYNC_FLUSH : Z_FINISH);
    rowsEnd = out.size();
    if (options.runOnBytes == 0) {
      deflateEnd(&stream);
      return out;
    }
    const std::vector<std::uint8_t> zeros(std::size_t{1} << 20, 0);
    const auto firstBlock = deflateSome(zeros.data(), zeros.size(), Z_SYNC_FLUSH);
    const auto block = deflateSome(zeros.data(), zeros.size(), Z_SYNC_FLUSH);
    deflateEnd(&stream);
    const uLong zerosChecksum = adler32(1, zeros.data(), static_cast<uInt>(zeros.size()));
    uLong checksum = adler32(1, rows.data(), static_cast<uInt>(rows.size()));
    checksum = adler32_combine(checksum, zerosChecksum, static_cast<z_off_t>(zeros.size()));
    std::vector<std::uint8_t> result = out;
    result.insert(result.end(), firstBlock.begin(), firstBlock.end());
    while (result.size() < out.size() + options.runOnBytes) {
      result.insert(result.end(), block.begin(), block.end());
      checksum = adler32_combine(checksum, zerosChecksum, static_cast<z_off_t>(zeros.size()));
    }
    if (options.after == After::Damage) {
      result.insert(result.end(), {0x07, 0x00});  // a final block of the reserved type 3
      return result;
    }
    result.insert(result.end(), {0x03, 0x00});  // an empty final block
    appendWord(result, static_cast<std::uint32_t>(checksum));
    return result;
  }

  // A zlib stream written by hand around a raw deflate stream of the rows: empty blocks of
  // dynamic codes first (then an empty stored block, which brings the rows to a byte's
  // boundary), the rows coded as asked, and the checksum.
  static std::vector<std::uint8_t> rawlyCompressed(const std::vector<std::uint8_t>& rows, const Options& options,
                                                   std::size_t& rowsEnd) {
    std::vector<std::uint8_t> result = {0x78, 0x01};
    if (options.emptyBlockBytes > 0) {
      Bits eight;  // eight blocks of 92 bits end on a byte's boundary
      for (int i = 0; i < 8; ++i) emptyDynamicBlock(eight);
      while (result.size() < 2 + options.emptyBlockBytes) result.insert(result.end(), eight.bytes.begin(), eight.bytes.end());
      result.insert(result.end(), {0x00, 0x00, 0x00, 0xFF, 0xFF});  // a stored block of nothing, not the last
    }
    z_stream stream{};
    const bool stored = options.coding == Options::Coding::Stored;
    deflateInit2(&stream, stored ? 0 : Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8,
                 options.coding == Options::Coding::FixedCodes ? Z_FIXED : Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> piece(deflateBound(&stream, static_cast<uLong>(rows.size())) + 64);
    stream.next_in = const_cast<Bytef*>(rows.data());
    stream.avail_in = static_cast<uInt>(rows.size());
    stream.next_out = piece.data();
    stream.avail_out = static_cast<uInt>(piece.size());
    deflate(&stream, Z_FINISH);
    piece.erase(piece.end() - static_cast<std::ptrdiff_t>(stream.avail_out), piece.end());
    deflateEnd(&stream);
    result.insert(result.end(), piece.begin(), piece.end());
    appendWord(result, static_cast<std::uint32_t>(adler32(1, rows.data(), static_cast<uInt>(rows.size()))));
    rowsEnd = result.size();
    return result;
  }

  std::vector<std::uint8_t> bytes_;
};

}  // namespace lz::test
