// libqrencode, loaded on the first code drawn rather than at start. The program is not linked
// with it: these definitions stand for the functions it calls, and each hands the call to the
// library's own. A function the program starts to use is added here (the link fails until it is).
#include "kit/foundation/SharedLibrary.h"

#include <qrencode.h>

namespace {

const kit::SharedLibrary& qrencodeLibrary() {
  static const kit::SharedLibrary library = kit::SharedLibrary::system(LANZHI_QRENCODE_SONAME);
  return library;
}

}  // namespace

#define LANZHI_QRENCODE(name) LANZHI_LIBRARY_FUNCTION(qrencodeLibrary, name)

extern "C" {

QRcode*(QRcode_encodeString)(const char* text, int version, QRecLevel level, QRencodeMode mode, int caseSensitive) {
  return LANZHI_QRENCODE(QRcode_encodeString)(text, version, level, mode, caseSensitive);
}
void(QRcode_free)(QRcode* code) { LANZHI_QRENCODE(QRcode_free)(code); }

}  // extern "C"

#undef LANZHI_QRENCODE
