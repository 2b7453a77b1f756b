#pragma once
// A JPEG written by libjpeg's own encoder: `side` x `side` pixels (RGB, or the four inks of
// CMYK when `input` says so), set up by `configure`
// after libjpeg's defaults (arithmetic coding, a scan script, sampling), each row filled by
// `fillRow` in turn. What `configure` points libjpeg at (a scan script) must live until this
// returns.
#include <cstdint>
#include <cstdio>  // before jpeglib.h, which names FILE
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace lz::test {

inline std::vector<std::uint8_t> libjpegFile(int side, const std::function<void(jpeg_compress_struct&)>& configure,
                                             const std::function<void(int y, std::vector<JSAMPLE>& row)>& fillRow,
                                             J_COLOR_SPACE input = JCS_RGB) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  jpeg_mem_dest(&info, &buffer, &length);
  info.image_width = info.image_height = static_cast<JDIMENSION>(side);
  info.input_components = input == JCS_CMYK ? 4 : 3;
  info.in_color_space = input;
  jpeg_set_defaults(&info);
  configure(info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(side) * static_cast<std::size_t>(info.input_components));
  while (info.next_scanline < info.image_height) {
    fillRow(static_cast<int>(info.next_scanline), row);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> out(buffer, buffer + length);
  std::free(buffer);
  jpeg_destroy_compress(&info);
  return out;
}

}  // namespace lz::test
