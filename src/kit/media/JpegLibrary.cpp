// libjpeg, loaded on the first JPEG read or written rather than at start (the app's own
// pictures are PNG). The program is not linked with libjpeg: these definitions stand for the
// libjpeg functions it calls, and each hands the call to the library's own. A function the
// program starts to use is added here (the link fails until it is).
#include "kit/foundation/SharedLibrary.h"

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace {

const kit::SharedLibrary& jpegLibrary() {
  static const kit::SharedLibrary library = kit::SharedLibrary::system(LANZHI_JPEG_SONAME);
  return library;
}

}  // namespace

#define LANZHI_JPEG(name) LANZHI_LIBRARY_FUNCTION(jpegLibrary, name)

extern "C" {

jpeg_error_mgr*(jpeg_std_error)(jpeg_error_mgr* errors) { return LANZHI_JPEG(jpeg_std_error)(errors); }

void(jpeg_CreateDecompress)(j_decompress_ptr info, int version, size_t size) {
  LANZHI_JPEG(jpeg_CreateDecompress)(info, version, size);
}
void(jpeg_mem_src)(j_decompress_ptr info, const unsigned char* data, unsigned long size) {
  LANZHI_JPEG(jpeg_mem_src)(info, data, size);
}
boolean(jpeg_resync_to_restart)(j_decompress_ptr info, int desired) {
  return LANZHI_JPEG(jpeg_resync_to_restart)(info, desired);
}
int(jpeg_read_header)(j_decompress_ptr info, boolean requireImage) {
  return LANZHI_JPEG(jpeg_read_header)(info, requireImage);
}
boolean(jpeg_start_decompress)(j_decompress_ptr info) { return LANZHI_JPEG(jpeg_start_decompress)(info); }
JDIMENSION(jpeg_read_scanlines)(j_decompress_ptr info, JSAMPARRAY rows, JDIMENSION count) {
  return LANZHI_JPEG(jpeg_read_scanlines)(info, rows, count);
}
boolean(jpeg_finish_decompress)(j_decompress_ptr info) { return LANZHI_JPEG(jpeg_finish_decompress)(info); }
int(jpeg_consume_input)(j_decompress_ptr info) { return LANZHI_JPEG(jpeg_consume_input)(info); }
boolean(jpeg_start_output)(j_decompress_ptr info, int scanNumber) {
  return LANZHI_JPEG(jpeg_start_output)(info, scanNumber);
}
void(jpeg_destroy_decompress)(j_decompress_ptr info) { LANZHI_JPEG(jpeg_destroy_decompress)(info); }

void(jpeg_CreateCompress)(j_compress_ptr info, int version, size_t size) {
  LANZHI_JPEG(jpeg_CreateCompress)(info, version, size);
}
void(jpeg_mem_dest)(j_compress_ptr info, unsigned char** buffer, unsigned long* size) {
  LANZHI_JPEG(jpeg_mem_dest)(info, buffer, size);
}
void(jpeg_set_defaults)(j_compress_ptr info) { LANZHI_JPEG(jpeg_set_defaults)(info); }
// The tests write ink (CMYK and YCCK) and progressive files with these two.
void(jpeg_set_colorspace)(j_compress_ptr info, J_COLOR_SPACE space) { LANZHI_JPEG(jpeg_set_colorspace)(info, space); }
void(jpeg_simple_progression)(j_compress_ptr info) { LANZHI_JPEG(jpeg_simple_progression)(info); }
void(jpeg_set_quality)(j_compress_ptr info, int quality, boolean forceBaseline) {
  LANZHI_JPEG(jpeg_set_quality)(info, quality, forceBaseline);
}
void(jpeg_start_compress)(j_compress_ptr info, boolean writeAllTables) {
  LANZHI_JPEG(jpeg_start_compress)(info, writeAllTables);
}
JDIMENSION(jpeg_write_scanlines)(j_compress_ptr info, JSAMPARRAY rows, JDIMENSION count) {
  return LANZHI_JPEG(jpeg_write_scanlines)(info, rows, count);
}
void(jpeg_finish_compress)(j_compress_ptr info) { LANZHI_JPEG(jpeg_finish_compress)(info); }
void(jpeg_destroy_compress)(j_compress_ptr info) { LANZHI_JPEG(jpeg_destroy_compress)(info); }

}  // extern "C"

#undef LANZHI_JPEG
