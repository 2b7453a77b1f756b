/*
 * Holds the libcurl side of an exchange: a URL is checked, a handle is set up by apply, the body
 * arrives piece by piece through collectBody into a BodySink, and the finished transfer is read by
 * redirectFor or responseFor. The sink is the state shared between them: it decides when to pause
 * and when to stop, and responseFor later reads its cut flag together with libcurl's result code.
 * Redirect targets go through the same check as first URLs.
 */
#include "kit/net/TransportRules.h"

#include "kit/foundation/Text.h"
#include "kit/net/CurlLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>

namespace kit {

namespace {

// Taking less than the piece ends the transfer as failed; pausing keeps the piece for later.
std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  // The room is asked first, and a pause for it does not call `paused`: the room's owner resumes
  // that transfer. A paused piece is handed over again later, so nothing may be taken from it
  // before either return.
  if (sink->room != nullptr && sink->room->waitsForRoom(*sink)) return CURL_WRITEFUNC_PAUSE;
  if (sink->waitsForNextTurn()) {
    sink->paused();
    return CURL_WRITEFUNC_PAUSE;
  }
  curl_off_t announced = -1;
  // The length is asked for only while nothing has been stored; later pieces pass -1, since room
  // for an announced body was already made.
  if (sink->bytes.empty() && curl_easy_getinfo(sink->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK) {
    announced = -1;
  }
  return sink->receive(std::string_view(data, size * count), announced);
}

// Owns one parsed URL and frees it on leaving scope. It must not be copied, as both copies would
// free the same handle.
struct UrlHandle {
  CURLU* url = curl_url();
  ~UrlHandle() { curl_url_cleanup(url); }
};

std::string urlPart(CURLU* url, CURLUPart which) {
  char* value = nullptr;
  // A missing part and a failed read both come back as an empty string, so callers test for empty.
  if (curl_url_get(url, which, &value, 0) != CURLUE_OK || value == nullptr) return {};
  std::string text(value);
  curl_free(value);
  return text;
}

}  // namespace

// A body of megabytes grown by doubling was copied into each larger block on the main loop (a
// 64 MB page sent without its length: 64 MB copied in all, 32 MB of it in one turn).
std::size_t BodySink::receive(std::string_view piece, long long announced) {
  // With 10 bytes left below the limit, a piece of 16 gives 10: `cut` is set, and the short count
  // makes libcurl end the transfer with CURLE_WRITE_ERROR. A body of exactly kMaxBodyBytes is not
  // cut.
  const std::size_t taken = std::min(piece.size(), TransportRules::kMaxBodyBytes - bytes.size());
  if (bytes.size() + taken > bytes.capacity()) makeRoom(bytes.size() + taken, announced);
  bytes.append(piece.data(), taken);
  if (taken < piece.size()) cut = true;
  // Counted after the piece is taken, so a turn may pass its share by part of one piece.
  turnShare().taken += taken;
  if (room != nullptr) room->took(*this, taken);
  return taken;
}

void BodySink::makeRoom(std::size_t needed, long long announced) {
  constexpr std::size_t most = TransportRules::kMaxBodyBytes;
  std::size_t room = most;
  // An announced length is used only if it covers what is needed now and stays within the limit.
  // Otherwise an unknown length doubles: needing 20000 with a capacity of 16384 reserves 32768.
  // Needing more than 1 MiB, or a length that fails the test, reserves the full 64 MiB.
  if (announced >= 0 && static_cast<std::size_t>(announced) >= needed && static_cast<std::size_t>(announced) <= most) {
    room = static_cast<std::size_t>(announced);
  } else if (announced < 0 && needed <= kGrowingBytes) {
    room = std::max(needed, 2 * bytes.capacity());
  }
  bytes.reserve(room);
}

void TransportRules::initialiseLibrary() {
  static std::once_flag once;
  // Threads arriving together wait here until the first has finished, so none goes on with a
  // half-initialised library.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool TransportRules::isLoopbackHost(std::string_view host) {
  static constexpr std::array<std::string_view, 4> loopback{"127.0.0.1", "[::1]", "::1", "localhost"};
  for (auto name : loopback) {
    if (text::equalsCaseInsensitive(host, name)) return true;
  }
  return false;
}

HttpResponse::Failure TransportRules::check(const std::string& url) {
  UrlHandle handle;
  // With no flags set, the parser does not guess a scheme, so a bare host name is a BadUrl.
  if (handle.url == nullptr || curl_url_set(handle.url, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    return HttpResponse::Failure::BadUrl;
  }
  const std::string scheme = text::toLowerAscii(urlPart(handle.url, CURLUPART_SCHEME));
  const std::string host = urlPart(handle.url, CURLUPART_HOST);
  if (host.empty()) return HttpResponse::Failure::BadUrl;
  if (scheme == "https") return HttpResponse::Failure::None;
  if (scheme != "http") return HttpResponse::Failure::BadUrl;
  return isLoopbackHost(host) ? HttpResponse::Failure::None : HttpResponse::Failure::InsecureUrl;
}

void TransportRules::apply(CURL* easy, const std::string& url, const TransferLimits& limits, BodySink* sink,
                           curl_slist* headers, curl_slist* resolve) {
  // collectBody reads the announced length through this pointer, so it must be set before the
  // transfer starts.
  sink->easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // libcurl would re-send a form on a 307 to any host: the callers follow redirects
  // themselves, through redirectFor.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // A proxy taken from the environment would otherwise receive loopback requests too.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,::1,localhost");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Zero would mean no time-out to libcurl, so 0.0004 seconds, which rounds to 0, becomes 1 ms.
  const long timeoutMs = std::max(1L, static_cast<long>(std::lround(limits.timeoutSeconds * 1000.0)));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, sink);
  if (headers != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  if (resolve != nullptr) curl_easy_setopt(easy, CURLOPT_RESOLVE, resolve);
}

std::optional<Redirect> TransportRules::redirectFor(CURL* easy, CURLcode code, const std::string& fromUrl,
                                                    bool carriesBody) {
  if (code != CURLE_OK) return std::nullopt;
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  char* location = nullptr;  // the Location header resolved against the request's URL
  curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
  // libcurl gives no redirect URL when the reply had no Location header.
  if (location == nullptr) return std::nullopt;
  return redirectFor(status, fromUrl, location, carriesBody);
}

std::optional<Redirect> TransportRules::redirectFor(long status, const std::string& fromUrl, const std::string& toUrl,
                                                    bool carriesBody) {
  const bool keepsMethod = status == 307 || status == 308;
  if (!keepsMethod && status != 301 && status != 302 && status != 303) return std::nullopt;
  if (check(toUrl) != HttpResponse::Failure::None) return std::nullopt;
  UrlHandle from;
  UrlHandle to;
  if (curl_url_set(from.url, CURLUPART_URL, fromUrl.c_str(), 0) != CURLUE_OK ||
      curl_url_set(to.url, CURLUPART_URL, toUrl.c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  const bool fromHttps = text::toLowerAscii(urlPart(from.url, CURLUPART_SCHEME)) == "https";
  const bool toHttps = text::toLowerAscii(urlPart(to.url, CURLUPART_SCHEME)) == "https";
  // check() lets plain http to loopback through, so a step from https down to http on localhost is
  // stopped here.
  if (fromHttps && !toHttps) return std::nullopt;
  const bool sameHost = text::equalsCaseInsensitive(urlPart(from.url, CURLUPART_HOST), urlPart(to.url, CURLUPART_HOST));
  // A POST answered with 302 may go to another host because its follow-up is a GET without the
  // body; the same POST answered with 307 may not.
  if (keepsMethod && carriesBody && !sameHost) return std::nullopt;
  return Redirect{toUrl, keepsMethod};
}

bool TransportRules::isJsonContentType(std::string_view contentType) {
  const auto semicolon = contentType.find(';');
  // Without a semicolon, find gives npos and substr keeps the whole text. "Application/JSON;
  // charset=utf-8" becomes "application/json".
  const std::string mediaType = text::toLowerAscii(text::trim(contentType.substr(0, semicolon)));
  return mediaType == "application/json" || mediaType == "text/json" || mediaType == "text/javascript";
}

HttpResponse TransportRules::responseFor(CURL* easy, CURLcode code, BodySink received) {
  HttpResponse response;
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  char* contentType = nullptr;
  curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &contentType);
  response.contentType = contentType != nullptr ? contentType : "";
  char* effectiveUrl = nullptr;
  curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effectiveUrl);
  response.url = effectiveUrl != nullptr ? effectiveUrl : "";
  response.body = std::move(received.bytes);
  // All three must hold: a cut 404 is not marked, and falls through to a Transport failure with no
  // status or body.
  response.bodyCut = received.cut && code == CURLE_WRITE_ERROR && status >= 200 && status <= 299;

  // This must return before the clearing below, which would drop the partial body.
  if (response.bodyCut) {
    response.status = status;
    response.failure = HttpResponse::Failure::Transport;
    return response;
  }
  if (code == CURLE_OPERATION_TIMEDOUT) {
    response.failure = HttpResponse::Failure::TimedOut;
  } else if (code != CURLE_OK) {
    response.failure = HttpResponse::Failure::Transport;
  } else {
    response.status = status;
    if (status < 200 || status > 299) response.failure = HttpResponse::Failure::Status;
  }
  // A failed transfer may have received a status and part of a body; both are dropped so they
  // can't pass for a reply. The URL stays.
  if (code != CURLE_OK) {
    response.status = 0;
    response.body.clear();
    response.contentType.clear();
    return response;
  }
  if (isJsonContentType(response.contentType)) {
    // Text that is not JSON is a reply without JSON; one nested beyond anything the server
    // sends is refused as a whole, since nothing could safely copy or print it.
    if (textNestsDeeperThan(response.body, kMaxJsonDepth)) {
      // A reply that already failed, such as a 500, keeps its Status failure. The body is kept
      // either way.
      if (response.succeeded()) response.failure = HttpResponse::Failure::Malformed;
      return response;
    }
    Json parsed = parseJson(response.body);
    // Text that does not parse leaves `json` unset and the outcome unchanged.
    if (!parsed.is_discarded()) response.json = std::move(parsed);
  }
  return response;
}

// The caller owns the list and frees it with curl_slist_free_all once the transfer is over.
curl_slist* TransportRules::noExtraHeaders() { return curl_slist_append(nullptr, "Expect:"); }

curl_slist* TransportRules::toList(const std::vector<std::string>& lines) {
  curl_slist* list = nullptr;
  // Each line is copied into the list, so `lines` may go away afterwards. No lines give a null
  // list, which apply leaves unset.
  for (const auto& line : lines) list = curl_slist_append(list, line.c_str());
  return list;
}

}  // namespace kit
