#pragma once
// libcurl's setters and its info getter in the argument kinds this program passes, one
// overload each, so that no call goes through a variadic function of ours: C++ leaves
// va_start on a parameter of enum type (the option) undefined. Each hands the argument to
// libcurl's own in the type libcurl reads for the option, and refuses a kind that does not
// match the option's number range with CURLE_BAD_FUNCTION_ARGUMENT (CURLM_UNKNOWN_OPTION
// for the multi handle). Include this wherever they are called: a call with any other kind
// reaches curl's variadic declaration, which nothing defines, and the link fails.
//
//   curl_easy_setopt(easy, CURLOPT_URL, url.c_str());       // an object or text
//   curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);           // a number (long or curl_off_t)
//   curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect); // a write callback
#include <curl/curl.h>

CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, curl_off_t number);
CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, const void* object);
CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, curl_write_callback function);

// A long, or a curl_off_t (the same type where a long has 64 bits, as on the systems this
// program is built for).
CURLcode(curl_easy_getinfo)(CURL* easy, CURLINFO info, long* answer);
CURLcode(curl_easy_getinfo)(CURL* easy, CURLINFO info, char** answer);

CURLMcode(curl_multi_setopt)(CURLM* multi, CURLMoption option, long number);
CURLMcode(curl_multi_setopt)(CURLM* multi, CURLMoption option, const void* object);
CURLMcode(curl_multi_setopt)(CURLM* multi, CURLMoption option, curl_socket_callback function);
CURLMcode(curl_multi_setopt)(CURLM* multi, CURLMoption option, curl_multi_timer_callback function);

namespace kit {

// Whether libcurl has been loaded into this process: the first exchange or address taken apart
// loads it, and what the first screen does never should.
bool curlLibraryLoaded();

}  // namespace kit
