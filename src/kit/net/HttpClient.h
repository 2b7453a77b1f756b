#pragma once
// The HTTP client: libcurl's multi interface driven by the main run loop (socket watches and
// a monotonic timer), so no thread of ours runs and the loop never blocks on the network.
//
// - The two lanes (HttpLane) have slots of their own, so an exchange waits only behind those
//   of its own lane. The screens' requests run at most kMaxConcurrentTransfers at once, in the
//   order asked. Pictures run at most kMaxPicturesPerServer at once from one server (scheme,
//   host and port), so one slow server's pictures never hold another's, and at most
//   kMaxPictureTransfers open in all, a figure large enough that servers holding or dripping
//   their pictures beside each other leave room for the rest. The app's own servers (those of
//   the base URL and the CDN URL) keep their slots within that total: the other servers share
//   what is left of it, so the app's pictures go whenever their own server has a slot free,
//   however many other servers hold theirs. A waiting picture whose server has a free slot
//   goes before one whose server is full; among those that may go, the pictures of the owner
//   that asked last go first (the screen just shown), each owner's in the order asked.
// - The bodies of the pictures under way hold at most kMaxPictureBytes in all, as browsers and
//   curl bound what they keep of their connections: past it a picture stops reading its
//   connection (it is paused, and the server's bytes wait in the network) until a transfer ends
//   and gives its bytes back. The app's own servers keep kPictureBytesKeptForOwnServers of it,
//   which the others never take, as they keep their slots. So that pictures that each need more
//   than the room left never wait on each other, pictures of each kind (the app's servers' and
//   the others') get turns to read on past the bound: those waiting for room that will end
//   soonest at the rate they were measured to read at (the time they wait paused left out), as
//   many as fit in kPictureBytesPastTheShare past the kind's share with what it holds past it
//   already, and never one for having begun first. A picture keeps its
//   turn for at least a second of reading and then as long as it moves, unless one waiting
//   would end in half its time; one under the low-speed mark gives it up as any other, and a
//   picture not yet measured gets a turn, so a drip holds no one and pictures that do not move
//   take turns. A paused transfer is not judged too slow for the time it waits for room
//   (libcurl leaves a paused transfer out of its low-speed check and starts it afresh when it
//   goes on); its time-out runs on.
// - Connections open at once, those of running transfers and those kept for reuse together,
//   stay within kMaxConnections (libcurl closes the oldest idle one first), so the sockets
//   stay well within a process's usual 1024 descriptors.
// - An exchange whose owner lets go (HttpRequest::setOwner) is cancelled where it is: taken
//   from the waiting line, or its connection closed mid-transfer; its callbacks never run.
// - GET: arguments go into the query after "&" when the URL already has one, after "?"
//   otherwise. POST: form-encoded body, or multipart (arguments as fields, then the body
//   builder's parts) when the request's builder is not empty. Keys and values are
//   percent-encoded.
// - Time-out per exchange (60 s unless set otherwise), and a transfer that moves fewer than
//   16 bytes a second for 20 s fails as timed out, so a dripping server frees its slot; no
//   extra headers, no cache, no retry.
// - Redirects (at most five) are followed under the transport rules; one that would re-send
//   a body (a 307 or 308 of a POST) only to the same host (TransportRules::redirectFor),
//   and those of a request with a redirect check only where it allows.
//   The response names the address the reply finally came from (HttpResponse::url).
// - Success is a status of 200-299; anything else, or no response, is a failure. So is a
//   reply served as JSON that nests deeper than kit::kMaxJsonDepth (Failure::Malformed).
// - TLS peer and host verification on. Plain http only to 127.0.0.1, ::1 and localhost; any
//   other http URL fails before a connection is made.
// - Nothing is logged.
#include "kit/net/HttpRequest.h"
#include "kit/net/TransportRules.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class RunLoop;

class HttpClient {
 public:
  // The screens' requests at once.
  static constexpr int kMaxConcurrentTransfers = 4;
  // Pictures at once from one server, as browsers keep, and picture transfers open in all,
  // the app's own servers' slots among them.
  static constexpr int kMaxPicturesPerServer = 6;
  static constexpr int kMaxPictureTransfers = 256;
  // Connections open at once, running transfers' and those kept for reuse together: as many
  // as the transfers that may run, so the sockets open stay within them.
  static constexpr int kMaxConnections = kMaxConcurrentTransfers + kMaxPictureTransfers;
  // The bytes the bodies of the pictures under way hold in all, and the part of them the app's
  // own servers keep, which other servers never take.
  static constexpr std::size_t kMaxPictureBytes = std::size_t{128} << 20;
  static constexpr std::size_t kPictureBytesKeptForOwnServers = std::size_t{32} << 20;
  // What each kind may hold past its share for the pictures with a turn to read on. The more,
  // the more pictures read on side by side: 25 sound pictures of 10 MB at once took 7.9 s with
  // 48 MB, 9.0 s with 32 and 6.9 s with 64, where alone one takes 5.2 s; and the more, the
  // more servers that burst and then drip hold (252 of them: 170 MB resident with 48, 154 with
  // 32, 193 with 64). A picture larger than what is left past the share reads on once nothing
  // of its kind is past it.
  static constexpr std::size_t kPictureBytesPastTheShare = std::size_t{48} << 20;
  static constexpr double kDefaultTimeoutSeconds = TransferLimits{}.timeoutSeconds;

  // The client of the main run loop, used by HttpRequest::start.
  static HttpClient& shared();

  explicit HttpClient(RunLoop& loop);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Global configuration, set at start-up.
  // The base URL and the CDN URL also name the app's own servers, whose picture slots and
  // room other servers never take. They are taken apart when a picture first needs them, so
  // setting them at start loads no libcurl.
  void setBaseUrl(std::string url);
  const std::string& baseUrl() const { return baseUrl_; }
  void setCdnUrl(std::string url);
  const std::string& cdnUrl() const { return cdnUrl_; }
  void setTimeoutSeconds(double seconds) { limits_.timeoutSeconds = seconds; }
  double timeoutSeconds() const { return limits_.timeoutSeconds; }
  // A transfer moving fewer than `bytesPerSecond` for `seconds` (whole seconds) fails as
  // timed out, whatever is left of its time-out.
  void setLowSpeedLimit(long bytesPerSecond, long seconds) {
    limits_.lowSpeedBytesPerSecond = bytesPerSecond;
    limits_.lowSpeedSeconds = seconds;
  }
  const TransferLimits& limits() const { return limits_; }

  // Queues the request; its callbacks run on the loop once it is over.
  void start(const HttpRequestPtr& request, HttpRequest::Callback success, HttpRequest::Callback failure);

  // The URL the request goes to: the base URL applied and, for GET, the query added.
  std::string resolvedUrl(const HttpRequest& request) const;

  std::size_t runningCount() const;
  std::size_t waitingCount() const;
  std::size_t runningCount(HttpLane lane) const;
  std::size_t waitingCount(HttpLane lane) const;
  bool isIdle() const { return runningCount() == 0 && waitingCount() == 0; }
  // The most of the bodies the loop has taken in one turn so far, of all exchanges together:
  // bodies are received BodyTurnShare::kBytesPerTurn at a time in all, a turn apart, however
  // fast and however many come.
  std::size_t mostBodyBytesInATurn() const;
  // The body bytes the running exchanges have received so far.
  std::size_t receivedBodyBytes() const;
  // The body bytes the pictures under way hold now, and the most they held at once so far.
  std::size_t heldPictureBytes() const;
  std::size_t mostPictureBytesHeld() const;
  // The times a picture's body has waited for room so far (it was paused past the bound).
  std::size_t pictureWaitsForRoom() const;

  // Drops every running and waiting exchange without calling its callbacks, and closes the
  // connections kept alive (between tests). The next transfer takes a turn's whole share of
  // body bytes, as after a turn of the loop.
  void cancelAll();

  // Test hook: libcurl "host:port:address" entries that resolve names without DNS.
  void setResolveOverrides(std::vector<std::string> entries);
  // Test hook: PEM certificates trusted in place of the system's (a local https server's
  // own); verification stays on. Empty: the system's.
  void setTrustedCertificates(std::string pem);
  // Test hook: the bodies' bytes taken a turn in all (BodyTurnShare::kBytesPerTurn; at least 1,
  // which hands over one piece a turn).
  void setBodyBytesPerTurn(std::size_t bytes);
  // Test hook: the bytes the pictures under way hold in all (kMaxPictureBytes), the part kept
  // for the app's own servers (kPictureBytesKeptForOwnServers, at most the whole), and what
  // each kind may hold past its share for the pictures with a turn to read on
  // (kPictureBytesPastTheShare).
  void setPictureBytesBound(std::size_t inAll, std::size_t keptForOwnServers, std::size_t pastTheShare);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string baseUrl_;
  std::string cdnUrl_;
  TransferLimits limits_;
};

}  // namespace kit
