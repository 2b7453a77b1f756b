#pragma once
// The rules every exchange of ours follows, shared by the asynchronous client and the
// synchronous request: which URLs may be used, the libcurl options that hold for all
// transfers, and how a finished transfer becomes an HttpResponse.
#include "kit/net/HttpResponse.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// How long an exchange may take: `timeoutSeconds` for the whole of it, and a transfer that
// moves fewer than `lowSpeedBytesPerSecond` for `lowSpeedSeconds` fails as timed out too,
// so a server that drips its reply gives its slot back long before the time-out.
struct TransferLimits {
  double timeoutSeconds = 60;
  long lowSpeedBytesPerSecond = 16;
  long lowSpeedSeconds = 20;
};

// A redirect that may be followed: where to, and whether the follow-up keeps the method and
// body (307, 308) or is a GET without a body (301, 302, 303).
struct Redirect {
  std::string url;
  bool keepsMethod = false;
};

// What a transfer's body is collected into: its bytes, and the transfer (so that the first
// piece can make room for the whole body the reply announces).
//
// Room is made at once for the length the reply announces (within kMaxBodyBytes). A body of
// unknown length grows by doubling as far as kGrowingBytes, and then room is made once for
// kMaxBodyBytes, which reserves addresses only: the memory comes as the body is written. So
// no piece received copies more than kGrowingBytes.
//
// A sink that paces (`paused` set, as the HTTP client's on the main loop) takes at most its
// share's `perTurn` (BodyTurnShare::kBytesPerTurn) between two calls of nextTurn(): past them
// the transfer pauses, `paused` is called, and its owner resumes it on the loop's next turn.
// Writing fresh memory costs the system a page fault per page, so a body of tens of megabytes
// taken in a few turns would hold each of them for tens of milliseconds. The sinks of one
// client share their turn's bytes (`share`): the transfers running together take
// kBytesPerTurn in all, not each.
struct BodyTurnShare {
  static constexpr std::size_t kBytesPerTurn = 256u * 1024u;

  std::size_t perTurn = kBytesPerTurn;
  std::size_t taken = 0;        // since the last turn
  std::size_t mostInATurn = 0;  // in the busiest turn before it

  void nextTurn() {
    mostInATurn = std::max(mostInATurn, taken);
    taken = 0;
  }
};

struct BodySink;

// A client's hold on what the bodies of some of its transfers keep together (HttpClient's bound
// on the bytes its pictures under way hold): asked before each piece whether the body waits
// for room, and told of each piece taken. A body that waits is paused, not read, and its
// client resumes it once room is given back.
class BodyRoom {
 public:
  virtual bool waitsForRoom(const BodySink& sink) = 0;
  virtual void took(const BodySink& sink, std::size_t bytes) = 0;

 protected:
  ~BodyRoom() = default;
};

struct BodySink {
  static constexpr std::size_t kGrowingBytes = 1u << 20;

  CURL* easy = nullptr;
  std::string bytes;
  bool cut = false;  // it reached kMaxBodyBytes, and the rest was refused
  std::function<void()> paused;
  BodyTurnShare* share = nullptr;  // shared with other sinks, or its own
  BodyTurnShare own;
  BodyRoom* room = nullptr;  // the bound on what it holds with other bodies, if any

  // Whether the next piece waits for the next turn.
  bool waitsForNextTurn() const { return paused && turnShare().taken >= turnShare().perTurn; }
  void nextTurn() { turnShare().nextTurn(); }
  const BodyTurnShare& turnShare() const { return share ? *share : own; }
  BodyTurnShare& turnShare() { return share ? *share : own; }

  // Takes the next piece of the body, as far as kMaxBodyBytes in all (`announced`: the length
  // the reply announced, or -1). Answers how much it took.
  std::size_t receive(std::string_view piece, long long announced);

 private:
  void makeRoom(std::size_t needed, long long announced);
};

class TransportRules {
 public:
  // The most of a reply's body received: a longer one fails as cut (HttpResponse::bodyCut),
  // with what arrived.
  static constexpr std::size_t kMaxBodyBytes = 64u * 1024u * 1024u;
  static constexpr int kMaxRedirects = 5;

  // Initialises libcurl once per process.
  static void initialiseLibrary();

  // None when the URL may be fetched; BadUrl when it is not http(s) or does not parse;
  // InsecureUrl for plain http to a host other than 127.0.0.1, ::1 or localhost.
  static HttpResponse::Failure check(const std::string& url);
  static bool isLoopbackHost(std::string_view host);

  // The options of every transfer: URL, protocols, TLS verification, no redirects followed
  // by libcurl (see redirectFor), the limits, no proxy for loopback, no signals, the body
  // collected into `sink` (at most kMaxBodyBytes, see BodySink). `sink` and `headers` must
  // outlive the transfer.
  static void apply(CURL* easy, const std::string& url, const TransferLimits& limits, BodySink* sink,
                    curl_slist* headers, curl_slist* resolve);

  // The redirect a finished transfer to `fromUrl` answered with, when it may be followed:
  // the target passes check(), an https exchange stays on https, and a follow-up that
  // carries a body (a 307 or 308 of a request with one) goes to the same host only, so no
  // reply can send a form (passwords, SMS codes) to another host. Nothing otherwise: the
  // exchange then ends with the redirect's own status.
  static std::optional<Redirect> redirectFor(CURL* easy, CURLcode code, const std::string& fromUrl,
                                             bool carriesBody);
  static std::optional<Redirect> redirectFor(long status, const std::string& fromUrl, const std::string& toUrl,
                                             bool carriesBody);

  // Status, content type, JSON and the address asked (libcurl's effective URL) of a finished
  // transfer whose outcome was `code`, with the body `received`. A body cut at kMaxBodyBytes
  // of a reply that succeeded so far fails as Transport, and keeps its status and what arrived.
  static HttpResponse responseFor(CURL* easy, CURLcode code, BodySink received);

  // Whether the content type (parameters ignored, any case) is one served as JSON.
  static bool isJsonContentType(std::string_view contentType);

  // "Expect:" switches off libcurl's own "Expect: 100-continue" on large bodies.
  static curl_slist* noExtraHeaders();
  static curl_slist* toList(const std::vector<std::string>& lines);
};

}  // namespace kit
