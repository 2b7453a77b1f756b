#pragma once
// PNG files written chunk by chunk, for pictures whose compressed stream goes on after the
// picture's last row: the rows, then as much more compressible data as asked in the same zlib
// stream (zeros, about a thousand to a byte of the file), then either the stream's proper end
// or damage, and a chunk checksum that may be wrong. A reader that stops at the last row reads
// the picture at once; one that inflates the rest spends seconds a megabyte on it, and fails
// on a wrong checksum.
#include "kit/media/Image.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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
    const auto stream = compressed(rowsOf(picture, options), options);
    const std::size_t piece = options.idatChunkBytes > 0 ? options.idatChunkBytes : stream.size();
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      const auto end = stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + piece));
      out.chunk("IDAT", std::vector<std::uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(at), end));
    }
    if (options.lastChecksumWrong) out.bytes_.back() ^= 0xFF;
    out.chunk("IEND", {});
    return out.bytes_;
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
  static std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t>& rows, const Options& options) {
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const auto deflateSome = [&](const std::uint8_t* data, std::size_t size, int flush) {
      std::vector<std::uint8_t> piece(deflateBound(&stream, static_cast<uLong>(size)) + 64);
      stream.next_in = const_cast<Bytef*>(data);
      stream.avail_in = static_cast<uInt>(size);
      stream.next_out = piece.data();
      stream.avail_out = static_cast<uInt>(piece.size());
      deflate(&stream, flush);
      piece.resize(piece.size() - stream.avail_out);
      return piece;
    };
    const auto out = deflateSome(rows.data(), rows.size(), options.runOnBytes > 0 ? Z_SYNC_FLUSH : Z_FINISH);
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

  std::vector<std::uint8_t> bytes_;
};

}  // namespace lz::test
