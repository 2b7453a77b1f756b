// libcurl, loaded on the first request or address parsed rather than at start, with the
// TLS, HTTP/2 and directory libraries it brings. The program is not linked with libcurl:
// these definitions stand for the libcurl functions it calls, and each hands the call to the
// library's own. A function the program starts to use is added here (the link fails until
// it is). Names are in parentheses because curl's header makes some of them macros.
#include "kit/foundation/SharedLibrary.h"

#include <curl/curl.h>

#include <cstdarg>

namespace {

const kit::SharedLibrary& curlLibrary() {
  static const kit::SharedLibrary library = kit::SharedLibrary::system(LANZHI_CURL_SONAME);
  return library;
}

// The variadic setters take one argument whose type the option's number range tells:
// long, object pointer, function pointer, curl_off_t, blob pointer.
template <typename Handle, typename Option, typename Result>
Result curlForwardOption(Result (*real)(Handle, Option, ...), Handle handle, Option option, va_list arguments) {
  const long kind = static_cast<long>(option) / 10000 * 10000;
  switch (kind) {
    case CURLOPTTYPE_LONG: return real(handle, option, va_arg(arguments, long));
    case CURLOPTTYPE_FUNCTIONPOINT: return real(handle, option, va_arg(arguments, void (*)()));
    case CURLOPTTYPE_OFF_T: return real(handle, option, va_arg(arguments, curl_off_t));
    default: return real(handle, option, va_arg(arguments, void*));
  }
}

}  // namespace

#define LANZHI_CURL(name) LANZHI_LIBRARY_FUNCTION(curlLibrary, name)

extern "C" {

CURLcode(curl_global_init)(long flags) { return LANZHI_CURL(curl_global_init)(flags); }
void(curl_free)(void* pointer) { LANZHI_CURL(curl_free)(pointer); }

CURL*(curl_easy_init)(void) { return LANZHI_CURL(curl_easy_init)(); }
CURLcode(curl_easy_perform)(CURL* easy) { return LANZHI_CURL(curl_easy_perform)(easy); }
void(curl_easy_cleanup)(CURL* easy) { LANZHI_CURL(curl_easy_cleanup)(easy); }

CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, ...) {
  va_list arguments;
  va_start(arguments, option);
  const CURLcode result = curlForwardOption(LANZHI_CURL(curl_easy_setopt), easy, option, arguments);
  va_end(arguments);
  return result;
}

CURLcode(curl_easy_getinfo)(CURL* easy, CURLINFO info, ...) {
  va_list arguments;
  va_start(arguments, info);
  void* answer = va_arg(arguments, void*);  // every getinfo answer is written through a pointer
  va_end(arguments);
  return LANZHI_CURL(curl_easy_getinfo)(easy, info, answer);
}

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

CURLMcode(curl_multi_setopt)(CURLM* multi, CURLMoption option, ...) {
  va_list arguments;
  va_start(arguments, option);
  const CURLMcode result = curlForwardOption(LANZHI_CURL(curl_multi_setopt), multi, option, arguments);
  va_end(arguments);
  return result;
}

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
