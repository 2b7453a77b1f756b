// libcurl, loaded on the first request or address parsed rather than at start, with the
// TLS, HTTP/2 and directory libraries it brings. The program is not linked with libcurl:
// these definitions stand for the libcurl functions it calls, and each hands the call to the
// library's own. A function the program starts to use is added here (the link fails until
// it is). Names are in parentheses because curl's header makes some of them macros.
#include "kit/net/CurlLibrary.h"

#include "kit/foundation/SharedLibrary.h"

#include <atomic>
#include <type_traits>

namespace {

std::atomic<bool> curlLoaded{false};

const kit::SharedLibrary& curlLibrary() {
  static const kit::SharedLibrary library = [] {
    curlLoaded = true;
    return kit::SharedLibrary::system(LANZHI_CURL_SONAME);
  }();
  return library;
}

// libcurl's variadic functions, looked up by their type: the typed overloads share the names.
using EasySetter = CURLcode (*)(CURL*, CURLoption, ...);
using EasyInfoGetter = CURLcode (*)(CURL*, CURLINFO, ...);
using MultiSetter = CURLMcode (*)(CURLM*, CURLMoption, ...);

EasySetter realEasySetopt() {
  static const auto real = reinterpret_cast<EasySetter>(curlLibrary().require("curl_easy_setopt"));
  return real;
}

EasyInfoGetter realEasyGetinfo() {
  static const auto real = reinterpret_cast<EasyInfoGetter>(curlLibrary().require("curl_easy_getinfo"));
  return real;
}

MultiSetter realMultiSetopt() {
  static const auto real = reinterpret_cast<MultiSetter>(curlLibrary().require("curl_multi_setopt"));
  return real;
}

// The kind of argument an option takes, told by its number range: CURLOPTTYPE_LONG,
// _OBJECTPOINT (texts and lists too), _FUNCTIONPOINT, _OFF_T or _BLOB.
long optionKind(long option) { return option / 10000 * 10000; }

bool takesObject(long option) {
  const long kind = optionKind(option);
  return kind == CURLOPTTYPE_OBJECTPOINT || kind == CURLOPTTYPE_BLOB;
}

bool takesFunction(long option) { return optionKind(option) == CURLOPTTYPE_FUNCTIONPOINT; }

}  // namespace

bool kit::curlLibraryLoaded() { return curlLoaded; }

#define LANZHI_CURL(name) LANZHI_LIBRARY_FUNCTION(curlLibrary, name)

// The typed forms of the variadic setters and getter (CurlLibrary.h).

CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, curl_off_t number) {
  switch (optionKind(option)) {
    case CURLOPTTYPE_LONG: return realEasySetopt()(easy, option, static_cast<long>(number));
    case CURLOPTTYPE_OFF_T: return realEasySetopt()(easy, option, number);
    default: return CURLE_BAD_FUNCTION_ARGUMENT;
  }
}

// libcurl takes every object as `void*`; the const only lets the texts it reads (and copies) be
// passed without a cast. It may write through other objects (an error buffer, a callback's data).
CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, const void* object) {
  if (!takesObject(option)) return CURLE_BAD_FUNCTION_ARGUMENT;
  return realEasySetopt()(easy, option, const_cast<void*>(object));
}

CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, curl_write_callback function) {
  return takesFunction(option) ? realEasySetopt()(easy, option, function) : CURLE_BAD_FUNCTION_ARGUMENT;
}

static_assert(std::is_same_v<curl_off_t, long>, "a curl_off_t answer is read through the long overload");

CURLcode(curl_easy_getinfo)(CURL* easy, CURLINFO info, long* answer) {
  const int kind = info & CURLINFO_TYPEMASK;
  if (kind != CURLINFO_LONG && kind != CURLINFO_OFF_T) return CURLE_BAD_FUNCTION_ARGUMENT;
  return realEasyGetinfo()(easy, info, answer);
}

CURLcode(curl_easy_getinfo)(CURL* easy, CURLINFO info, char** answer) {
  if ((info & CURLINFO_TYPEMASK) != CURLINFO_STRING) return CURLE_BAD_FUNCTION_ARGUMENT;
  return realEasyGetinfo()(easy, info, answer);
}

CURLMcode(curl_multi_setopt)(CURLM* multi, CURLMoption option, long number) {
  return optionKind(option) == CURLOPTTYPE_LONG ? realMultiSetopt()(multi, option, number) : CURLM_UNKNOWN_OPTION;
}

CURLMcode(curl_multi_setopt)(CURLM* multi, CURLMoption option, const void* object) {
  if (!takesObject(option)) return CURLM_UNKNOWN_OPTION;
  return realMultiSetopt()(multi, option, const_cast<void*>(object));
}

CURLMcode(curl_multi_setopt)(CURLM* multi, CURLMoption option, curl_socket_callback function) {
  return takesFunction(option) ? realMultiSetopt()(multi, option, function) : CURLM_UNKNOWN_OPTION;
}

CURLMcode(curl_multi_setopt)(CURLM* multi, CURLMoption option, curl_multi_timer_callback function) {
  return takesFunction(option) ? realMultiSetopt()(multi, option, function) : CURLM_UNKNOWN_OPTION;
}

extern "C" {

CURLcode(curl_global_init)(long flags) { return LANZHI_CURL(curl_global_init)(flags); }
void(curl_free)(void* pointer) { LANZHI_CURL(curl_free)(pointer); }

CURL*(curl_easy_init)(void) { return LANZHI_CURL(curl_easy_init)(); }
CURLcode(curl_easy_perform)(CURL* easy) { return LANZHI_CURL(curl_easy_perform)(easy); }
void(curl_easy_cleanup)(CURL* easy) { LANZHI_CURL(curl_easy_cleanup)(easy); }
CURLcode(curl_easy_pause)(CURL* easy, int bitmask) { return LANZHI_CURL(curl_easy_pause)(easy, bitmask); }

curl_slist*(curl_slist_append)(curl_slist* list, const char* text) {
  return LANZHI_CURL(curl_slist_append)(list, text);
}
void(curl_slist_free_all)(curl_slist* list) { LANZHI_CURL(curl_slist_free_all)(list); }

CURLM*(curl_multi_init)(void) { return LANZHI_CURL(curl_multi_init)(); }
CURLMcode(curl_multi_add_handle)(CURLM* multi, CURL* easy) { return LANZHI_CURL(curl_multi_add_handle)(multi, easy); }
CURLMcode(curl_multi_remove_handle)(CURLM* multi, CURL* easy) {
  return LANZHI_CURL(curl_multi_remove_handle)(multi, easy);
}
CURLMcode(curl_multi_cleanup)(CURLM* multi) { return LANZHI_CURL(curl_multi_cleanup)(multi); }
CURLMcode(curl_multi_socket_action)(CURLM* multi, curl_socket_t socket, int events, int* running) {
  return LANZHI_CURL(curl_multi_socket_action)(multi, socket, events, running);
}
CURLMsg*(curl_multi_info_read)(CURLM* multi, int* waiting) { return LANZHI_CURL(curl_multi_info_read)(multi, waiting); }

curl_mime*(curl_mime_init)(CURL* easy) { return LANZHI_CURL(curl_mime_init)(easy); }
void(curl_mime_free)(curl_mime* mime) { LANZHI_CURL(curl_mime_free)(mime); }
curl_mimepart*(curl_mime_addpart)(curl_mime* mime) { return LANZHI_CURL(curl_mime_addpart)(mime); }
CURLcode(curl_mime_name)(curl_mimepart* part, const char* name) { return LANZHI_CURL(curl_mime_name)(part, name); }
CURLcode(curl_mime_filename)(curl_mimepart* part, const char* name) {
  return LANZHI_CURL(curl_mime_filename)(part, name);
}
CURLcode(curl_mime_type)(curl_mimepart* part, const char* type) { return LANZHI_CURL(curl_mime_type)(part, type); }
CURLcode(curl_mime_data)(curl_mimepart* part, const char* data, size_t size) {
  return LANZHI_CURL(curl_mime_data)(part, data, size);
}

CURLU*(curl_url)(void) { return LANZHI_CURL(curl_url)(); }
void(curl_url_cleanup)(CURLU* url) { LANZHI_CURL(curl_url_cleanup)(url); }
CURLUcode(curl_url_get)(CURLU* url, CURLUPart part, char** text, unsigned int flags) {
  return LANZHI_CURL(curl_url_get)(url, part, text, flags);
}
CURLUcode(curl_url_set)(CURLU* url, CURLUPart part, const char* text, unsigned int flags) {
  return LANZHI_CURL(curl_url_set)(url, part, text, flags);
}

}  // extern "C"

#undef LANZHI_CURL
