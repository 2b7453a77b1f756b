#include "kit/net/HttpClient.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/WorkOwner.h"
#include "kit/net/CurlLibrary.h"
#include "kit/net/TransportRules.h"
#include "kit/net/WebAddress.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace kit {

namespace {

std::string encodePairs(const HttpArguments& arguments) {
  std::string out;
  for (const auto& [key, value] : arguments) {
    if (!out.empty()) out += '&';
    out += text::percentEncode(key);
    out += '=';
    out += text::percentEncode(value);
  }
  return out;
}

bool beginsWithHttp(const std::string& path) { return path.rfind("http", 0) == 0; }

std::size_t laneIndex(HttpLane lane) { return lane == HttpLane::Pictures ? 1 : 0; }

// The server whose picture slots an exchange takes: its scheme, host and port.
std::optional<std::string> originOf(const std::string& url) {
  const auto address = WebAddress::parse(url);
  if (!address) return std::nullopt;
  return address->scheme() + "://" + address->host() + ":" + std::to_string(address->port());
}

std::string serverOf(const std::string& url) { return originOf(url).value_or(url); }

// The least a picture keeps the turn to read on past the bound once it has it, in seconds of
// its reading, and how often the turns are looked at while pictures wait for room.
constexpr double kTurnSeconds = 1.0;
constexpr double kRoomCheckSeconds = 0.25;

}  // namespace

// How fast a body comes while its transfer reads: the bytes of about the last second of its
// reading over that time (a byte counts less by e^(-age / kSeconds), its age counted in reading
// time). The time it waits paused for room is left out, so a paused transfer keeps the rate it
// had when it last read, and one that went quiet while it read is seen to slow down.
class ReadingRate {
 public:
  static constexpr double kSeconds = 1.0;

  void begin(double now) { since_ = now; }
  // Reading from the last call until `now`, when `bytes` came.
  void read(double now, std::size_t bytes) {
    const double elapsed = std::max(0.0, now - since_);
    weighted_ = weighted_ * std::exp(-elapsed / kSeconds) + static_cast<double>(bytes);
    readingSeconds_ += elapsed;
    since_ = now;
    measured_ = measured_ || bytes > 0;
  }
  void pause(double now) {
    read(now, 0);
    paused_ = true;
  }
  void resume(double now) {
    since_ = now;
    paused_ = false;
  }

  // Whether it has taken any of its body, so that it has a rate at all.
  bool measured() const { return measured_; }
  double readingSeconds(double now) const { return readingSeconds_ + (paused_ ? 0.0 : std::max(0.0, now - since_)); }
  double bytesPerSecond(double now) const {
    const double elapsed = paused_ ? 0.0 : std::max(0.0, now - since_);
    const double span = kSeconds * (1 - std::exp(-(readingSeconds_ + elapsed) / kSeconds));
    return weighted_ * std::exp(-elapsed / kSeconds) / std::max(span, 1e-3);
  }

 private:
  double weighted_ = 0;
  double readingSeconds_ = 0;
  double since_ = 0;
  bool paused_ = false;
  bool measured_ = false;
};

// Everything a request said at the moment it started, so the token and arguments are read
// once, when the request starts, even if it then waits for a free slot.
struct Prepared {
  HttpRequestPtr request;
  std::uint64_t id = 0;  // the exchange's, kept across its redirects
  HttpLane lane = HttpLane::Requests;
  std::string server;  // the one first asked, whose slot the exchange keeps
  std::uint64_t ownerTurn = 0;  // the latest ask of its owner's, among the waiting pictures
  std::shared_ptr<LetGoWatch> ownerWatch;  // cancels the exchange when its owner lets go (on the loop)
  std::string url;
  HttpMethod method = HttpMethod::Get;
  HttpArguments arguments;
  std::optional<MultipartFormData> multipart;
  TransferLimits limits;

  bool carriesBody() const { return method == HttpMethod::Post; }
};

struct Transfer {
  HttpRequestPtr request;
  Prepared prepared;      // what this hop sends, kept to follow a redirect
  int redirects = 0;      // hops behind it
  double startedAt = 0;   // monotonic time the exchange's first hop began
  bool ownServer = false;   // a picture of the app's own servers
  std::size_t heldInRoom = 0;  // of its body, what counts against the pictures' bound
  ReadingRate rate;            // of its body, while it reads
  bool waitingForRoom = false;  // paused past its kind's share until room or a turn to read on
  bool hasTurn = false;         // it reads on past its kind's share
  double turnBegan = -std::numeric_limits<double>::infinity();  // when it last got a turn
  double readingAtTurn = 0;    // its reading seconds then
  CURL* easy = nullptr;
  curl_mime* mime = nullptr;
  curl_slist* headers = nullptr;
  curl_slist* resolve = nullptr;
  BodySink body;

  ~Transfer() {
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (mime != nullptr) curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(resolve);
  }
};

// What the bodies of the pictures under way hold, of the app's own servers and of the others,
// against the bound in all; the others leave the own servers' part of it. Past its share, a
// kind's pictures read on only for those that have a turn to, while what the kind holds past
// its share and what they may still take stay within `pastTheShare`.
struct PictureBytes {
  std::size_t bound = HttpClient::kMaxPictureBytes;
  std::size_t keptForOwn = HttpClient::kPictureBytesKeptForOwnServers;
  std::size_t pastTheShare = HttpClient::kPictureBytesPastTheShare;
  std::size_t own = 0;
  std::size_t others = 0;
  std::size_t most = 0;   // in all, at once
  std::size_t waits = 0;  // the times a picture's body waited for room

  // The own servers' pictures take what the others leave of the bound, and never less than the
  // kept part, even while the others read past their share.
  std::size_t share(bool ownServer) const {
    const std::size_t othersShare = bound - keptForOwn;
    return ownServer ? bound - std::min(others, othersShare) : othersShare;
  }
  std::size_t held(bool ownServer) const { return ownServer ? own : others; }
  bool hasRoom(bool ownServer) const { return held(ownServer) < share(ownServer); }
  // Whether pictures that may still take `remaining` bytes in all may read on past their kind's
  // share: when what the kind holds past it and that fit in pastTheShare, or, for the first to
  // (`first`), when the kind holds nothing past it but the piece that crossed it, so that one
  // always can, however large.
  bool mayReadOn(bool ownServer, std::size_t remaining, bool first) const {
    const std::size_t past = held(ownServer) - std::min(held(ownServer), share(ownServer));
    return (first && past <= CURL_MAX_WRITE_SIZE) || past + remaining <= pastTheShare;
  }
  void take(bool ownServer, std::size_t bytes) {
    (ownServer ? own : others) += bytes;
    most = std::max(most, own + others);
  }
  void giveBack(bool ownServer, std::size_t bytes) { (ownServer ? own : others) -= bytes; }
};

struct HttpClient::Impl final : BodyRoom {
  // libcurl is loaded and its multi handle opened with the first exchange, so a run that
  // makes none never maps the request stack.
  explicit Impl(RunLoop& loop) : loop(loop) {}

  ~Impl() {
    dropAll();
    closeMulti();
  }

  // The owner of exchange `id` let go: it leaves the waiting line, or its connection is
  // closed, and a slot it held goes to the next in its lane. Runs inside the owner's stop
  // callback, whose registration is kept until a later call of ours (destroying it here
  // would destroy the running callback).
  void cancelOwned(std::uint64_t id) {
    for (auto& lane : waiting) {
      auto found = std::find_if(lane.begin(), lane.end(), [id](const Prepared& p) { return p.id == id; });
      if (found == lane.end()) continue;
      forget(*found->request);
      retired.push_back(std::move(found->ownerWatch));
      lane.erase(found);
      return;
    }
    auto found = std::find_if(running.begin(), running.end(),
                              [id](const auto& entry) { return entry.second->prepared.id == id; });
    if (found == running.end()) return;
    std::unique_ptr<Transfer> transfer = leaveRunning(found);
    forget(*transfer->request);
    retired.push_back(std::move(transfer->prepared.ownerWatch));
    transfer.reset();  // closes its connection: the server sees the exchange cut
    startWaiting();
  }

  // A transfer taken from the running ones, out of the multi handle: what its body held is
  // room given back at once, and the pictures waiting for room go on at the loop's next turn.
  std::unique_ptr<Transfer> leaveRunning(std::map<CURL*, std::unique_ptr<Transfer>>::iterator entry) {
    std::unique_ptr<Transfer> transfer = std::move(entry->second);
    running.erase(entry);
    curl_multi_remove_handle(multi, transfer->easy);
    pictureBytes.giveBack(transfer->ownServer, std::exchange(transfer->heldInRoom, 0));
    if (anyWaitingForRoom()) {
      roomGivenBack = true;
      postNextTurn();
    }
    return transfer;
  }

  // A picture's body waits for room past its kind's share, unless it has a turn to read on past
  // it; who gets one is looked at on the loop's next turn.
  bool waitsForRoom(const BodySink& sink) override {
    const auto found = running.find(sink.easy);
    if (found == running.end()) return false;
    Transfer& transfer = *found->second;
    if (transfer.hasTurn || pictureBytes.hasRoom(transfer.ownServer)) return false;
    transfer.rate.pause(Clock::monotonic());
    transfer.waitingForRoom = true;
    ++pictureBytes.waits;
    turnsToPass = true;
    postNextTurn();
    checkRoomSoon();
    return true;
  }

  void took(const BodySink& sink, std::size_t bytes) override {
    const auto found = running.find(sink.easy);
    if (found == running.end()) return;
    Transfer& transfer = *found->second;
    transfer.heldInRoom += bytes;
    transfer.rate.read(Clock::monotonic(), bytes);
    pictureBytes.take(transfer.ownServer, bytes);
  }

  bool anyWaitingForRoom() const {
    return std::any_of(running.begin(), running.end(), [](const auto& entry) { return entry.second->waitingForRoom; });
  }

  // What a picture may still take: what its reply announced and it has not received, or, not
  // announced, what a body may hold and it does not.
  static std::size_t remainingOf(const Transfer& transfer) {
    const std::size_t received = transfer.body.bytes.size();
    curl_off_t announced = -1;
    if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK) announced = -1;
    const std::size_t whole = announced >= 0 ? std::min(static_cast<std::size_t>(announced), TransportRules::kMaxBodyBytes)
                                             : TransportRules::kMaxBodyBytes;
    return whole - std::min(whole, received);
  }

  // Whether a picture moves: it took some of its body, at no less than the low-speed mark.
  static bool moves(const Transfer& transfer, double now) {
    return transfer.rate.measured() &&
           transfer.rate.bytesPerSecond(now) >= static_cast<double>(transfer.prepared.limits.lowSpeedBytesPerSecond);
  }

  // When a picture will end at its rate: never, for one under the low-speed mark; within a
  // turn, for one that has taken nothing yet, so that it gets a turn in which its rate is
  // measured.
  static double secondsToEnd(const Transfer& transfer, double now) {
    if (!transfer.rate.measured()) return kTurnSeconds;
    const double rate = transfer.rate.bytesPerSecond(now);
    if (!moves(transfer, now) || rate <= 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(remainingOf(transfer)) / rate;
  }

  // Of two pictures waiting for a turn, the one that will end first, and of those alike (none
  // moving), the one whose last turn is the longer past, so that they take turns.
  static bool goesBefore(const Transfer& one, const Transfer& other, double now) {
    const double oneEnds = secondsToEnd(one, now);
    const double otherEnds = secondsToEnd(other, now);
    if (oneEnds != otherEnds) return oneEnds < otherEnds;
    return one.turnBegan < other.turnBegan;
  }

  static bool turnIsOver(const Transfer& transfer, double now) {
    return transfer.rate.readingSeconds(now) - transfer.readingAtTurn >= kTurnSeconds;
  }

  // Turns to read on past the kind's share go to the pictures waiting for room that will end
  // soonest at their measured rates, as many as the room past the share allows. A picture with
  // a turn keeps it for at least kTurnSeconds of reading and then as long as it moves, unless a
  // picture waiting that would end in less than half its time has no room otherwise: one under
  // the low-speed mark gives it up as any other would, and those that do not move take turns.
  // Answers those given a turn, to go on; one that lost its turn waits for room at its next
  // piece, keeping the rate it then had.
  std::vector<Transfer*> passTurns(bool ownServer, double now) {
    std::vector<Transfer*> readers;
    std::vector<Transfer*> waiting;
    for (const auto& [easy, transfer] : running) {
      if (transfer->prepared.lane != HttpLane::Pictures || transfer->ownServer != ownServer) continue;
      if (transfer->hasTurn && turnIsOver(*transfer, now) && !moves(*transfer, now)) transfer->hasTurn = false;
      if (transfer->hasTurn) readers.push_back(transfer.get());
      if (transfer->waitingForRoom) waiting.push_back(transfer.get());
    }
    std::sort(waiting.begin(), waiting.end(),
              [now](const Transfer* one, const Transfer* other) { return goesBefore(*one, *other, now); });
    std::vector<Transfer*> given;
    for (Transfer* next : waiting) {
      const auto fits = [&] {
        std::size_t remaining = remainingOf(*next);
        for (const Transfer* reader : readers) remaining += remainingOf(*reader);
        return pictureBytes.mayReadOn(ownServer, remaining, readers.empty());
      };
      while (!fits()) {
        const auto last = lastToEnd(readers, now);
        if (last == readers.end() || !(secondsToEnd(*next, now) < secondsToEnd(**last, now) / 2)) break;
        (*last)->hasTurn = false;
        readers.erase(last);
      }
      if (!fits()) continue;
      next->hasTurn = true;
      next->turnBegan = now;
      next->readingAtTurn = next->rate.readingSeconds(now);
      readers.push_back(next);
      given.push_back(next);
    }
    return given;
  }

  // Of the pictures with a turn, the one that will end last among those whose turn is over.
  static std::vector<Transfer*>::iterator lastToEnd(std::vector<Transfer*>& readers, double now) {
    auto last = readers.end();
    for (auto it = readers.begin(); it != readers.end(); ++it) {
      if (!turnIsOver(**it, now)) continue;
      if (last == readers.end() || secondsToEnd(**it, now) > secondsToEnd(**last, now)) last = it;
    }
    return last;
  }

  // While pictures wait for room, the turns are looked at every kRoomCheckSeconds: a picture
  // with a turn that went quiet sends no piece that would show it.
  void checkRoomSoon() {
    if (roomCheck != 0 && loop.isScheduled(roomCheck)) return;
    roomCheck = loop.schedule(
        kRoomCheckSeconds,
        [this, alive = std::weak_ptr<bool>(alive), generation = generation] {
          if (alive.expired() || generation != this->generation) return;
          roomCheck = 0;
          if (!anyWaitingForRoom()) return;
          turnsToPass = true;
          postNextTurn();
          checkRoomSoon();
        },
        RunLoop::TimeBase::Monotonic);
  }

  static void forget(HttpRequest& request) {
    request.running_ = false;
    request.success_ = nullptr;
    request.failure_ = nullptr;
  }

  std::size_t runningIn(HttpLane lane) const {
    return static_cast<std::size_t>(std::count_if(
        running.begin(), running.end(), [lane](const auto& entry) { return entry.second->prepared.lane == lane; }));
  }

  void openMulti() {
    TransportRules::initialiseLibrary();
    multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Impl::onSocketChange);
    curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Impl::onTimerChange);
    curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    // libcurl keeps finished transfers' connections for reuse, by default up to four for each
    // transfer running: bursts of pictures from many servers would leave hundreds of them
    // open beside the running ones. At the bound it closes the oldest idle one before it
    // opens another, and one is always idle then, as no more transfers run at once.
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(kMaxConnections));
  }

  // Closes the multi handle with its cache of open connections.
  void closeMulti() {
    if (multi) curl_multi_cleanup(multi);
    multi = nullptr;
    for (const auto& [fd, id] : watches) loop.unwatch(id);
    watches.clear();
    if (timer != 0) loop.cancel(timer);
    timer = 0;
  }

  // libcurl asks us to watch (or stop watching) one of its sockets.
  static int onSocketChange(CURL*, curl_socket_t socket, int what, void* user, void*) {
    auto* self = static_cast<Impl*>(user);
    auto it = self->watches.find(socket);
    if (what == CURL_POLL_REMOVE) {
      if (it != self->watches.end()) {
        self->loop.unwatch(it->second);
        self->watches.erase(it);
      }
      return 0;
    }
    const bool forRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool forWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (it != self->watches.end()) {
      self->loop.changeWatch(it->second, forRead, forWrite);
    } else {
      self->watches[socket] = self->loop.watch(socket, forRead, forWrite, [self, socket](RunLoop::FdEvents events) {
        int flags = 0;
        if (events.readable) flags |= CURL_CSELECT_IN;
        if (events.writable) flags |= CURL_CSELECT_OUT;
        if (events.error) flags |= CURL_CSELECT_ERR;
        self->drive(socket, flags);
      });
    }
    return 0;
  }

  // libcurl asks to be called back after `timeoutMs` (-1: no call needed).
  static int onTimerChange(CURLM*, long timeoutMs, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (self->timer != 0) self->loop.cancel(self->timer);
    self->timer = 0;
    if (timeoutMs >= 0) {
      self->timer = self->loop.schedule(
          static_cast<double>(timeoutMs) / 1000.0,
          [self] {
            self->timer = 0;
            self->drive(CURL_SOCKET_TIMEOUT, 0);
          },
          RunLoop::TimeBase::Monotonic);
    }
    return 0;
  }

  void drive(curl_socket_t socket, int flags) {
    retired.clear();
    int stillRunning = 0;
    curl_multi_socket_action(multi, socket, flags, &stillRunning);
    collectFinished();
  }

  // The transfers libcurl says are done, and `failedHere`: those that failed where libcurl
  // gives the failure to its caller and ends nothing (see nextBodyTurn).
  void collectFinished(const std::vector<std::pair<CURL*, CURLcode>>& failedHere = {}) {
    std::vector<std::pair<HttpRequestPtr, HttpResponse>> finished;
    const auto finish = [&](CURL* easy, CURLcode result) {
      auto it = running.find(easy);
      if (it == running.end()) return;
      std::unique_ptr<Transfer> transfer = leaveRunning(it);
      if (followRedirect(*transfer, result)) return;
      HttpResponse response = TransportRules::responseFor(transfer->easy, result, std::move(transfer->body));
      finished.emplace_back(transfer->request, std::move(response));
    };
    for (const auto& [easy, result] : failedHere) finish(easy, result);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
    }
    if (finished.empty()) return;
    startWaiting();
    // A transfer can finish inside a timer turn (request sent and reply read in one go); a
    // pending task keeps the loop from then sleeping in poll before its caller sees the result.
    // Posted first: a callback may destroy this client.
    loop.post([] {});
    for (auto& [request, response] : finished) deliver(request, std::move(response));
  }

  // A picture's owner asking again makes its waiting pictures the newest: they go first.
  void queue(Prepared prepared) {
    auto& line = waiting[laneIndex(prepared.lane)];
    if (prepared.lane == HttpLane::Pictures) {
      prepared.ownerTurn = ++ownerTurns;
      for (auto& other : line) {
        if (other.request->owner() == prepared.request->owner()) other.ownerTurn = prepared.ownerTurn;
      }
    }
    line.push_back(std::move(prepared));
  }

  void startWaiting() {
    for (HttpLane lane : {HttpLane::Requests, HttpLane::Pictures}) {
      auto& line = waiting[laneIndex(lane)];
      for (auto next = nextToStart(lane); next != line.end(); next = nextToStart(lane)) {
        Prepared prepared = std::move(*next);
        line.erase(next);
        begin(std::move(prepared));
      }
    }
  }

  // The servers whose pictures other servers never starve: those of the base URL and the
  // CDN URL, once each. They are taken apart when a picture first needs them, not when the
  // URLs are set at start: parsing loads libcurl, which the first screen does not need.
  void setOwnServerUrls(const std::string& baseUrl, const std::string& cdnUrl) {
    ownServerUrls = {baseUrl, cdnUrl};
    ownServers.reset();
  }

  const std::vector<std::string>& ownServerOrigins() {
    if (ownServers) return *ownServers;
    ownServers.emplace();
    for (const std::string& url : ownServerUrls) {
      const auto origin = originOf(url);
      if (origin && std::find(ownServers->begin(), ownServers->end(), *origin) == ownServers->end()) {
        ownServers->push_back(*origin);
      }
    }
    return *ownServers;
  }

  bool isOwnServer(const std::string& server) {
    const auto& own = ownServerOrigins();
    return std::find(own.begin(), own.end(), server) != own.end();
  }

  // What the running pictures hold: each server's transfers, and those of other servers than
  // the app's own, which share the total less the own servers' slots. So the app's pictures
  // always find the total's room for their own server's slots, whoever holds the rest.
  struct PictureSlots {
    std::map<std::string, std::size_t> byServer;
    std::size_t ofOtherServers = 0;
    std::size_t forOtherServers = 0;

    bool mayStart(const std::string& server, bool ownServer) const {
      const auto found = byServer.find(server);
      if (found != byServer.end() && found->second >= static_cast<std::size_t>(kMaxPicturesPerServer)) return false;
      return ownServer || ofOtherServers < forOtherServers;
    }
  };

  PictureSlots pictureSlots() {
    PictureSlots slots;
    slots.forOtherServers = static_cast<std::size_t>(kMaxPictureTransfers) -
                            ownServerOrigins().size() * static_cast<std::size_t>(kMaxPicturesPerServer);
    for (const auto& [easy, transfer] : running) {
      if (transfer->prepared.lane != HttpLane::Pictures) continue;
      ++slots.byServer[transfer->prepared.server];
      if (!isOwnServer(transfer->prepared.server)) ++slots.ofOtherServers;
    }
    return slots;
  }

  // The waiting exchange of `lane` that takes a free slot now, or the line's end. Requests go
  // in the order asked; a picture goes when its server has a slot free (and, of another
  // server than the app's, the others' share of the total has room), the newest owner's
  // first and, of one owner's, the one asked first (the line is in the order asked).
  std::deque<Prepared>::iterator nextToStart(HttpLane lane) {
    auto& line = waiting[laneIndex(lane)];
    if (line.empty()) return line.end();
    if (lane == HttpLane::Requests) {
      return runningIn(lane) < static_cast<std::size_t>(kMaxConcurrentTransfers) ? line.begin() : line.end();
    }
    const PictureSlots slots = pictureSlots();
    auto best = line.end();
    for (auto it = line.begin(); it != line.end(); ++it) {
      if (!slots.mayStart(it->server, isOwnServer(it->server))) continue;
      if (best == line.end() || it->ownerTurn > best->ownerTurn) best = it;
    }
    return best;
  }

  void begin(Prepared prepared, int redirects = 0, std::optional<double> startedAt = std::nullopt) {
    if (!multi) openMulti();
    auto transfer = std::make_unique<Transfer>();
    transfer->request = prepared.request;
    transfer->prepared = std::move(prepared);
    transfer->redirects = redirects;
    transfer->startedAt = startedAt.value_or(Clock::monotonic());
    transfer->rate.begin(Clock::monotonic());
    transfer->easy = curl_easy_init();
    transfer->headers = TransportRules::noExtraHeaders();
    transfer->resolve = TransportRules::toList(resolveOverrides);
    TransferLimits limits = transfer->prepared.limits;
    // A later hop has what is left of the exchange's time.
    limits.timeoutSeconds = std::max(0.001, limits.timeoutSeconds - (Clock::monotonic() - transfer->startedAt));
    TransportRules::apply(transfer->easy, transfer->prepared.url, limits, &transfer->body, transfer->headers,
                          transfer->resolve);
    if (!trustedCertificates.empty()) {
      curl_blob trusted{trustedCertificates.data(), trustedCertificates.size(), CURL_BLOB_COPY};
      curl_easy_setopt(transfer->easy, CURLOPT_CAINFO_BLOB, &trusted);
    }
    if (transfer->prepared.method == HttpMethod::Post) configurePost(*transfer, transfer->prepared);
    CURL* easy = transfer->easy;
    transfer->body.share = &bodyTurn;
    if (transfer->prepared.lane == HttpLane::Pictures) {
      transfer->ownServer = isOwnServer(transfer->prepared.server);
      transfer->body.room = this;
    }
    transfer->body.paused = [this, easy, id = transfer->prepared.id] { pauseUntilNextTurn(easy, id); };
    running.emplace(easy, std::move(transfer));
    curl_multi_add_handle(multi, easy);
  }

  // The transfers took their turn's share of body bytes: this one waits for the loop's next
  // turn, with every other that comes to want more in this one.
  void pauseUntilNextTurn(CURL* easy, std::uint64_t id) {
    pausedForTurn.emplace_back(easy, id);
    postNextTurn();
  }

  void postNextTurn() {
    if (nextTurnPosted) return;
    nextTurnPosted = true;
    loop.post([this, alive = std::weak_ptr<bool>(alive), generation = generation] {
      if (!alive.expired() && generation == this->generation) nextBodyTurn();
    });
  }

  // The paused transfers go on (those still running): those waiting for this turn, among them
  // a picture given the turn to read on, and, when room was given back, all those waiting for
  // room, the one that will end soonest first. libcurl hands over what it kept (a picture
  // still without room pauses again), within the new turn's share, and they read on at once:
  // the multi is driven here rather than left to the timer libcurl asks for, so a transfer
  // that goes on never waits on a watch or a timer that its pause took away. A failure
  // libcurl reports to us alone (what it kept refused) ends its transfer here.
  void nextBodyTurn() {
    nextTurnPosted = false;
    bodyTurn.nextTurn();
    const double now = Clock::monotonic();
    std::vector<Transfer*> paused;
    if (std::exchange(turnsToPass, false)) {
      for (const bool ownServer : {false, true}) {
        for (Transfer* given : passTurns(ownServer, now)) paused.push_back(given);
      }
    }
    for (const auto& [easy, id] : std::exchange(pausedForTurn, {})) {
      Transfer* transfer = runningExchange(easy, id);
      if (transfer != nullptr && std::find(paused.begin(), paused.end(), transfer) == paused.end()) {
        paused.push_back(transfer);
      }
    }
    if (std::exchange(roomGivenBack, false)) {
      std::vector<Transfer*> waitingForRoom;
      for (const auto& [easy, transfer] : running) {
        if (transfer->waitingForRoom && std::find(paused.begin(), paused.end(), transfer.get()) == paused.end()) {
          waitingForRoom.push_back(transfer.get());
        }
      }
      std::sort(waitingForRoom.begin(), waitingForRoom.end(),
                [now](const Transfer* one, const Transfer* other) { return goesBefore(*one, *other, now); });
      paused.insert(paused.end(), waitingForRoom.begin(), waitingForRoom.end());
    }
    if (paused.empty()) return;
    std::vector<std::pair<CURL*, std::uint64_t>> toResume;
    for (Transfer* transfer : paused) toResume.emplace_back(transfer->easy, transfer->prepared.id);
    std::vector<std::pair<CURL*, CURLcode>> failed;
    for (const auto& [easy, id] : toResume) {
      Transfer* transfer = runningExchange(easy, id);
      if (transfer == nullptr) continue;
      if (std::exchange(transfer->waitingForRoom, false)) transfer->rate.resume(now);
      const CURLcode result = curl_easy_pause(easy, CURLPAUSE_CONT);
      if (result != CURLE_OK) failed.emplace_back(easy, result);
    }
    const std::weak_ptr<bool> stillHere = alive;
    if (!failed.empty()) collectFinished(failed);  // its callbacks may end this client
    if (!stillHere.expired()) drive(CURL_SOCKET_TIMEOUT, 0);
  }

  // The running transfer of `easy` when it is still exchange `id`'s hop.
  Transfer* runningExchange(CURL* easy, std::uint64_t id) {
    const auto found = running.find(easy);
    return found != running.end() && found->second->prepared.id == id ? found->second.get() : nullptr;
  }

  // Starts the next hop in the finished transfer's slot when it answered with a redirect
  // that may be followed.
  bool followRedirect(Transfer& transfer, CURLcode code) {
    if (transfer.redirects >= TransportRules::kMaxRedirects) return false;
    Prepared& sent = transfer.prepared;
    auto redirect = TransportRules::redirectFor(transfer.easy, code, sent.url, sent.carriesBody());
    if (!redirect) return false;
    const auto& mayFollow = transfer.request->redirectCheck();
    if (mayFollow && !mayFollow(redirect->url)) return false;
    Prepared next = std::move(sent);
    next.url = redirect->url;
    if (!redirect->keepsMethod) {
      next.method = HttpMethod::Get;
      next.arguments.clear();
      next.multipart.reset();
    }
    begin(std::move(next), transfer.redirects + 1, transfer.startedAt);
    return true;
  }

  static void configurePost(Transfer& transfer, const Prepared& prepared) {
    if (prepared.multipart) {
      transfer.mime = curl_mime_init(transfer.easy);
      for (const auto& part : prepared.multipart->parts()) {
        curl_mimepart* mimePart = curl_mime_addpart(transfer.mime);
        curl_mime_name(mimePart, part.name.c_str());
        curl_mime_data(mimePart, part.data.data(), part.data.size());
        if (!part.fileName.empty()) curl_mime_filename(mimePart, part.fileName.c_str());
        if (!part.mimeType.empty()) curl_mime_type(mimePart, part.mimeType.c_str());
      }
      curl_easy_setopt(transfer.easy, CURLOPT_MIMEPOST, transfer.mime);
      return;
    }
    const std::string form = encodePairs(prepared.arguments);
    curl_easy_setopt(transfer.easy, CURLOPT_POST, 1L);
    curl_easy_setopt(transfer.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
    curl_easy_setopt(transfer.easy, CURLOPT_COPYPOSTFIELDS, form.c_str());
  }

  // An exchange whose owner let go after it finished, before its turn here, says nothing.
  static void deliver(const HttpRequestPtr& request, HttpResponse response) {
    if (request->owner_.stop_requested()) {
      forget(*request);
      return;
    }
    HttpRequest::Callback success = std::move(request->success_);
    HttpRequest::Callback failure = std::move(request->failure_);
    request->success_ = nullptr;
    request->failure_ = nullptr;
    request->running_ = false;
    const bool succeeded = response.succeeded();
    request->response_ = std::move(response);
    if (succeeded && success) success(*request);
    if (!succeeded && failure) failure(*request);
  }

  // While a transfer runs libcurl always keeps a time-out pending with us. If that timer is
  // gone, the loop was reset under us (tests do so between cases): those transfers can never
  // finish, so they are dropped rather than left holding slots.
  void dropTransfersOrphanedByLoopReset() {
    if (running.empty() || (timer != 0 && loop.isScheduled(timer))) return;
    timer = 0;
    dropAll();
    watches.clear();
  }

  void dropAll() {
    ++generation;
    for (auto& lane : waiting) {
      for (auto& prepared : lane) forget(*prepared.request);
      lane.clear();
    }
    for (auto& [easy, transfer] : running) {
      curl_multi_remove_handle(multi, easy);
      forget(*transfer->request);
    }
    running.clear();
    retired.clear();
    // No transfer waits for a turn any more, and the turn posted for them may have gone with
    // a reset of the loop: the next transfer starts a turn of its own, with the whole share.
    pausedForTurn.clear();
    nextTurnPosted = false;
    bodyTurn.nextTurn();
    roomGivenBack = false;
    pictureBytes.own = 0;
    pictureBytes.others = 0;
    turnsToPass = false;
    if (roomCheck != 0) loop.cancel(roomCheck);
    roomCheck = 0;
  }

  RunLoop& loop;
  CURLM* multi = nullptr;
  std::map<CURL*, std::unique_ptr<Transfer>> running;
  std::array<std::deque<Prepared>, 2> waiting;  // by lane
  std::vector<std::shared_ptr<LetGoWatch>> retired;
  std::uint64_t nextId = 1;
  std::uint64_t ownerTurns = 0;
  std::map<curl_socket_t, RunLoop::WatchId> watches;
  RunLoop::TimerId timer = 0;
  std::vector<std::string> resolveOverrides;
  std::string trustedCertificates;
  std::uint64_t generation = 0;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  BodyTurnShare bodyTurn;  // what the transfers' bodies took together since the loop's last turn
  std::vector<std::pair<CURL*, std::uint64_t>> pausedForTurn;
  bool nextTurnPosted = false;
  PictureBytes pictureBytes;
  bool roomGivenBack = false;  // since the last turn, with pictures waiting for it
  bool turnsToPass = false;  // pictures began to wait for room since the turns were looked at
  RunLoop::TimerId roomCheck = 0;
  std::array<std::string, 2> ownServerUrls;  // the base URL and the CDN URL
  std::optional<std::vector<std::string>> ownServers;  // their origins, once a picture needs them
};

HttpClient& HttpClient::shared() {
  static HttpClient client(RunLoop::main());
  return client;
}

HttpClient::HttpClient(RunLoop& loop) : impl_(std::make_unique<Impl>(loop)) {}

HttpClient::~HttpClient() = default;

// A picture that waited for the total may now be of the app's own servers: the line is
// looked at again.
void HttpClient::setBaseUrl(std::string url) {
  baseUrl_ = std::move(url);
  impl_->setOwnServerUrls(baseUrl_, cdnUrl_);
  impl_->startWaiting();
}

void HttpClient::setCdnUrl(std::string url) {
  cdnUrl_ = std::move(url);
  impl_->setOwnServerUrls(baseUrl_, cdnUrl_);
  impl_->startWaiting();
}

std::string HttpClient::resolvedUrl(const HttpRequest& request) const {
  std::string url = request.requestUrl();
  if (!beginsWithHttp(url)) url = baseUrl_ + url;
  if (request.requestMethod() == HttpMethod::Get) {
    const auto arguments = request.requestArgument();
    if (arguments && !arguments->empty()) {
      url += url.find('?') == std::string::npos ? '?' : '&';
      url += encodePairs(*arguments);
    }
  }
  return url;
}

void HttpClient::start(const HttpRequestPtr& request, HttpRequest::Callback success, HttpRequest::Callback failure) {
  if (!request || request->running_ || request->owner_.stop_requested()) return;
  impl_->retired.clear();
  impl_->dropTransfersOrphanedByLoopReset();
  request->running_ = true;
  request->success_ = std::move(success);
  request->failure_ = std::move(failure);
  request->response_ = HttpResponse{};

  Prepared prepared;
  prepared.request = request;
  prepared.url = resolvedUrl(*request);
  prepared.method = request->requestMethod();
  prepared.limits = limits_;
  prepared.arguments = request->requestArgument().value_or(HttpArguments{});
  if (prepared.method == HttpMethod::Post) {
    if (auto builder = request->constructingBodyBlock()) {
      MultipartFormData form;
      for (const auto& [key, value] : prepared.arguments) form.appendField(key, value);
      builder(form);
      prepared.multipart = std::move(form);
    }
  }

  const HttpResponse::Failure refusal = TransportRules::check(prepared.url);
  if (refusal != HttpResponse::Failure::None) {
    // Refused before any connection; the failure still arrives on a later turn of the loop.
    std::weak_ptr<bool> alive = impl_->alive;
    const std::uint64_t generation = impl_->generation;
    impl_->loop.post([this, alive, generation, request, refusal] {
      if (alive.expired() || generation != impl_->generation) return;
      HttpResponse response;
      response.failure = refusal;
      Impl::deliver(request, std::move(response));
    });
    return;
  }
  prepared.id = impl_->nextId++;
  prepared.lane = request->lane();
  prepared.server = serverOf(prepared.url);
  if (request->owner_.stop_possible()) {
    std::weak_ptr<bool> alive = impl_->alive;
    prepared.ownerWatch = std::make_shared<LetGoWatch>(request->owner_, [impl = impl_.get(), alive, id = prepared.id] {
      if (!alive.expired()) impl->cancelOwned(id);
    });
  }
  impl_->queue(std::move(prepared));
  impl_->startWaiting();
}

std::size_t HttpClient::mostBodyBytesInATurn() const {
  return std::max(impl_->bodyTurn.mostInATurn, impl_->bodyTurn.taken);
}

std::size_t HttpClient::receivedBodyBytes() const {
  std::size_t bytes = 0;
  for (const auto& [easy, transfer] : impl_->running) bytes += transfer->body.bytes.size();
  return bytes;
}

void HttpClient::setBodyBytesPerTurn(std::size_t bytes) { impl_->bodyTurn.perTurn = std::max<std::size_t>(1, bytes); }

std::size_t HttpClient::heldPictureBytes() const { return impl_->pictureBytes.own + impl_->pictureBytes.others; }

std::size_t HttpClient::mostPictureBytesHeld() const { return impl_->pictureBytes.most; }

std::size_t HttpClient::pictureWaitsForRoom() const { return impl_->pictureBytes.waits; }

void HttpClient::setPictureBytesBound(std::size_t inAll, std::size_t keptForOwnServers, std::size_t pastTheShare) {
  impl_->pictureBytes.bound = inAll;
  impl_->pictureBytes.keptForOwn = std::min(keptForOwnServers, inAll);
  impl_->pictureBytes.pastTheShare = pastTheShare;
}

std::size_t HttpClient::runningCount() const { return impl_->running.size(); }

std::size_t HttpClient::waitingCount() const { return impl_->waiting[0].size() + impl_->waiting[1].size(); }

std::size_t HttpClient::runningCount(HttpLane lane) const { return impl_->runningIn(lane); }

std::size_t HttpClient::waitingCount(HttpLane lane) const { return impl_->waiting[laneIndex(lane)].size(); }

void HttpClient::cancelAll() {
  impl_->dropAll();
  // Kept-alive connections go too, so a server that is shutting down is not kept waiting.
  impl_->closeMulti();
}

void HttpClient::setResolveOverrides(std::vector<std::string> entries) {
  impl_->resolveOverrides = std::move(entries);
}

void HttpClient::setTrustedCertificates(std::string pem) { impl_->trustedCertificates = std::move(pem); }

}  // namespace kit
