/*
 * Runs a scripted http or https server on httplib's threads, so that a test can decide what a
 * client gets and look at what it sent. Bodies of POST, PUT and PATCH requests are read within a
 * limit by receive(), and requests of either kind go on to route(), which parses them, asks
 * replyFor() for the scripted reply, records the request, waits out holds and delays, and writes
 * the answer. Scripts, recorded requests and hold state are shared between the test and the
 * workers under mutex_, and changed_ wakes the workers that wait. The test's own waits turn the
 * main run loop instead, since the client runs there. Teardown raises stopping_ first, so that
 * waiting workers give up before the thread is joined.
 */
#include "TestServer.h"

#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <csignal>
#include <random>

namespace lz::test {

namespace {

// Answers -1 for anything but a hex digit, which is how decodeComponent tells a real escape from a
// stray '%'.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes %XX escapes and '+' as a space (form encoding).
std::string decodeComponent(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // A '%' without two hex digits after it is kept as it stands: "a%2Fb+c%" becomes "a/b c%", the
  // last '%' having nothing behind it to decode.
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Splits before decoding, so an escaped '&' or '=' stays inside its name or value. Empty items are
// skipped, a name without '=' gets an empty value, and only the first '=' divides: "a=1&&b&c=x=y"
// gives (a, 1), (b, empty) and (c, x=y).
TestServer::Pairs splitPairs(const std::string& text) {
  TestServer::Pairs pairs;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(start, end - start);
    if (!item.empty()) {
      std::size_t eq = item.find('=');
      if (eq == std::string::npos) {
        pairs.emplace_back(decodeComponent(item), "");
      } else {
        pairs.emplace_back(decodeComponent(item.substr(0, eq)), decodeComponent(item.substr(eq + 1)));
      }
    }
    // For the last item `end` is the text's size, so this steps one past it and ends the loop.
    start = end + 1;
  }
  return pairs;
}

// With a repeated key the earliest pair wins. A key sent without a value gives an empty string,
// not nothing.
std::optional<std::string> firstValue(const TestServer::Pairs& pairs, const std::string& key) {
  for (const auto& [k, v] : pairs) {
    if (k == key) return v;
  }
  return std::nullopt;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  // The sizes must be compared first: this form of std::equal reads as many characters of `b` as
  // `a` has. The casts are needed because std::tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A request body read within a limit. It is kept while it fits; once it is known not to, by
// its declared length before any of it is kept or as it passes the limit, nothing of it is
// kept, and it is read on and dropped only as far as the largest body the server takes at
// all, so that the connection stays in step.
class BoundedBody {
 public:
  // A declared length of 0, as when none was sent, decides nothing here; the count in fits() then
  // does.
  BoundedBody(std::size_t limit, std::uint64_t declaredLength)
      : limit_(limit), exceeded_(declaredLength > limit) {}

  bool exceeded() const { return exceeded_; }
  // Counts `length` more bytes: whether they are to be kept.
  bool fits(std::size_t length) {
    // Counting goes on after the limit is passed, because readsOn() needs the full total. Once
    // set, exceeded_ stays set, so a later small piece cannot be kept after earlier ones were
    // dropped. A body of exactly the limit still fits.
    received_ += length;
    exceeded_ = exceeded_ || received_ > limit_;
    return !exceeded_;
  }
  // Measured against the upload limit whatever limit_ is: a 3 MiB form is over its own 1 MiB but
  // is still read to its end, while past 8 MiB the reader is told to stop.
  bool readsOn() const { return received_ <= TestServer::kMaxUploadBytes; }

 private:
  std::size_t limit_;
  std::size_t received_ = 0;
  bool exceeded_;
};

// Reads a body that is not multipart into `body`: whether it was read to its end.
bool readBody(const httplib::ContentReader& reader, BoundedBody& bound, std::string& body) {
  return reader([&](const char* data, std::size_t length) {
    if (bound.fits(length)) {
      body.append(data, length);
    } else {
      body = {};
    }
    return bound.readsOn();
  });
}

// Reads the parts of a multipart body into `parts`: whether it was read to its end.
bool readParts(const httplib::ContentReader& reader, BoundedBody& bound, std::vector<TestServer::Part>& parts) {
  return reader(
      [&](const httplib::MultipartFormData& file) {
        // Each part's header opens a new entry, and the data that follows is appended to the last
        // one, so this relies on httplib reporting a part's header before its data.
        if (!bound.exceeded()) parts.push_back(TestServer::Part{file.name, file.filename, file.content_type, {}});
        return true;
      },
      [&](const char* data, std::size_t length) {
        // The limit covers the data of the parts together, not each alone: two parts of 5 MiB pass
        // the 8 MiB limit during the second, and both are dropped.
        if (bound.fits(length) && !parts.empty()) parts.back().data.append(data, length);
        if (bound.exceeded()) parts = {};
        return bound.readsOn();
      });
}

// Compares only the beginning, so a type followed by parameters such as "; charset=utf-8" counts
// too.
bool isFormEncoded(const httplib::Request& raw) {
  std::string type = raw.get_header_value("Content-Type");
  return type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

// A self-signed certificate for the names, with its key, for a local https server.
struct Credentials {
  std::unique_ptr<X509, decltype(&X509_free)> certificate{nullptr, &X509_free};
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, &EVP_PKEY_free};
  // Stays empty when the certificate could not be made, which the https constructor takes as
  // failure.
  std::string pem;
};

// Names the certificate as both issuer and subject, as fits a self-signed one. X509_add_ext stores
// a copy, so the extension made here must still be freed.
void addExtension(X509* certificate, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  if (extension == nullptr) return;
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

Credentials selfSignedFor(const std::vector<std::string>& names) {
  Credentials made;
  made.key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  made.certificate.reset(X509_new());
  X509* certificate = made.certificate.get();
  if (!made.key || certificate == nullptr || names.empty()) return made;
  // X.509 versions count from zero, so 2 means version 3, the one that allows extensions.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  // Valid from an hour ago until a day from now, which leaves room for a client clock that runs a
  // little behind.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
  X509_set_pubkey(certificate, made.key.get());
  X509_NAME* subject = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(names[0].c_str()),
                             -1, -1, 0);
  // Issuer and subject being the same name is what makes the certificate its own issuer; the
  // subject must be filled in before it is copied here.
  X509_set_issuer_name(certificate, subject);
  std::string alternatives;
  // Builds OpenSSL's list form: the names a.test and b.test give "DNS:a.test,DNS:b.test". Clients
  // match the host name against this list.
  for (const auto& name : names) alternatives += (alternatives.empty() ? "DNS:" : ",DNS:") + name;
  addExtension(certificate, NID_subject_alt_name, alternatives);
  addExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
  // The signature covers the fields and extensions set above, so signing has to come after them.
  X509_sign(certificate, made.key.get(), EVP_sha256());
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  PEM_write_bio_X509(bio.get(), certificate);
  char* data = nullptr;
  // `data` points into the BIO's own buffer, so the text is copied out before the BIO is freed on
  // return.
  const long length = BIO_get_mem_data(bio.get(), &data);
  if (length > 0) made.pem.assign(data, static_cast<std::size_t>(length));
  return made;
}

}  // namespace

std::optional<std::string> TestServer::Request::queryValue(const std::string& key) const {
  return firstValue(query, key);
}

std::optional<std::string> TestServer::Request::formValue(const std::string& key) const {
  return firstValue(form, key);
}

std::optional<std::string> TestServer::Request::header(const std::string& name) const {
  for (const auto& [k, v] : headers) {
    if (equalsIgnoringCase(k, name)) return v;
  }
  return std::nullopt;
}

// The pointer leads into this request's own parts and lasts no longer than they do. Since
// lastRequest() returns a copy, keep that copy in a variable before holding on to a part of it.
const TestServer::Part* TestServer::Request::part(const std::string& name) const {
  for (const auto& p : parts) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// Leaves hostNames_ empty, which is what makes url() give http addresses.
TestServer::TestServer() : server_(std::make_unique<httplib::Server>()) { listen(); }

TestServer::TestServer(std::vector<std::string> hostNames) : hostNames_(std::move(hostNames)) {
  Credentials credentials = selfSignedFor(hostNames_);
  certificatePem_ = credentials.pem;
  // The server takes its own references to the certificate and key.
  server_ = std::make_unique<httplib::SSLServer>(credentials.certificate.get(), credentials.key.get());
  // Returns without listening, so port_ stays 0 and there is no thread for the destructor to join.
  if (certificatePem_.empty() || !server_->is_valid()) {
    ADD_FAILURE() << "the https test server has no usable certificate";
    return;
  }
  listen();
}

// Limits and handlers are set before the port is bound, and the port before the thread starts, so
// no request meets a half-prepared server and port_ is not written while workers run.
void TestServer::listen() {
  // A reply written to a connection the client has closed fails with EPIPE, as on any server,
  // rather than ending the test program.
  std::signal(SIGPIPE, SIG_IGN);
  if (const char* jitter = std::getenv("LANZHI_TEST_SERVER_JITTER_MS")) jitterMilliseconds_ = std::atoi(jitter);
  // Enough workers that held or delayed replies never starve the others.
  server_->new_task_queue = [] { return new httplib::ThreadPool(16); };
  // Replies go out as headers then body; without this, Nagle and delayed ACKs add ~40 ms.
  server_->set_tcp_nodelay(true);
  server_->set_keep_alive_max_count(1000);
  // httplib refuses a declared length past the largest body with 413 before calling the
  // handlers; they bound each kind of body (receive).
  server_->set_payload_max_length(kMaxUploadBytes);
  auto withBody = [this](const httplib::Request& raw, httplib::Response& res, const httplib::ContentReader& reader) {
    receive(raw, res, reader);
  };
  auto withoutBody = [this](const httplib::Request& raw, httplib::Response& res) {
    // httplib has already read the body of these requests into raw.body, so its size is checked
    // afterwards rather than while reading.
    if (raw.body.size() > kMaxFormBytes) {
      res.status = 413;
      return;
    }
    route(raw, raw.body, {}, res);
  };
  // One pattern takes each path, and replyFor() picks the script under mutex_. That lets a test
  // add or replace scripts while the server is running.
  const std::string any = "(.*)";
  server_->Get(any, withoutBody);
  server_->Delete(any, withoutBody);
  server_->Post(any, withBody);
  server_->Put(any, withBody);
  server_->Patch(any, withBody);

  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    ADD_FAILURE() << "the test server could not bind to 127.0.0.1";
    return;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // The socket already listens, so early connections queue; this only waits for the accept loop.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TestServer::~TestServer() {
  {
    // The flag is set under the lock so that a worker about to sleep cannot miss it. Waiting
    // workers then answer 503 and finish; without this a held reply would keep the join below from
    // returning.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // The client's kept-alive connections would hold the server's workers until they time out.
  kit::HttpClient::shared().cancelAll();
  server_->stop();
  // Joined before the members go, because the workers use mutex_, changed_ and the scripts.
  if (thread_.joinable()) thread_.join();
}

std::string TestServer::url(const std::string& path) const {
  if (!hostNames_.empty()) return url(hostNames_.front(), path);
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string TestServer::url(const std::string& hostName, const std::string& path) const {
  return (hostNames_.empty() ? "http://" : "https://") + hostName + ":" + std::to_string(port_) + path;
}

std::vector<std::string> TestServer::resolveEntries() const {
  std::vector<std::string> entries;
  for (const auto& name : hostNames_) entries.push_back(name + ":" + std::to_string(port_) + ":127.0.0.1");
  return entries;
}

void TestServer::reply(const std::string& method, const std::string& path, Reply reply) {
  handle(method, path, [reply](const Request&) { return reply; });
}

void TestServer::replyJson(const std::string& method, const std::string& path, const kit::Json& body, int status) {
  reply(method, path, Reply{status, "application/json", body.dump(), 0});
}

// The handler runs on a server thread without mutex_ held, so it may call this server's members,
// but whatever it shares with the test needs its own protection. A request already being answered
// keeps the handler it copied.
void TestServer::handle(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_[{method, path}] = std::move(handler);
}

void TestServer::handleUnder(const std::string& method, const std::string& pathPrefix, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  prefixHandlers_[{method, pathPrefix}] = std::move(handler);
}

// While recording is off requestCount() does not rise, so waits for further requests run to their
// time limit.
void TestServer::setRecording(bool recording) {
  std::lock_guard<std::mutex> lock(mutex_);
  recording_ = recording;
}

void TestServer::hold() {
  std::lock_guard<std::mutex> lock(mutex_);
  holding_ = true;
  // Releases left over from before do not count towards the new hold.
  released_ = 0;
}

// After hold() and release(2), the first two replies to reach waitForRelease() go and a third
// waits.
void TestServer::release(std::size_t count) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ += count;
  }
  // Wakes all waiters, because workers with different conditions share changed_ and waking just
  // one might pick a worker that cannot go on.
  changed_.notify_all();
}

void TestServer::releaseAll() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    holding_ = false;
    ++heldGeneration_;
  }
  changed_.notify_all();
}

void TestServer::releaseHeld() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Moving the number on frees the replies that noted the earlier one; a later request notes the
    // new number and waits for the next release.
    ++heldGeneration_;
  }
  changed_.notify_all();
}

std::size_t TestServer::cutCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cuts_;
}

bool TestServer::waitForCuts(std::size_t count, double timeoutSeconds) {
  // Turns the main loop rather than blocking on changed_, as the client runs on that loop and
  // could not cancel its transfer otherwise. The condition takes the lock afresh at each check.
  return kit::RunLoop::main().runUntil([&] { return cutCount() >= count; }, timeoutSeconds);
}

// Counts only replies scripted as `held`, not those waiting because of hold().
std::size_t TestServer::heldCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return heldWaiting_;
}

std::vector<TestServer::Request> TestServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::size_t TestServer::requestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}

std::optional<TestServer::Request> TestServer::lastRequest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (requests_.empty()) return std::nullopt;
  return requests_.back();
}

std::vector<TestServer::Request> TestServer::requestsTo(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Request> found;
  std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(found),
               [&](const Request& r) { return r.path == path; });
  return found;
}

// Counting starts again from zero, so later waits count only the requests recorded after this.
void TestServer::clearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

// The returned function keeps a pointer to this server and must not be called after it is gone.
std::function<bool()> TestServer::receivedPredicate(std::size_t count) const {
  return [this, count] { return requestCount() >= count; };
}

bool TestServer::waitForRequests(std::size_t count, double timeoutSeconds) {
  return kit::RunLoop::main().runUntil(receivedPredicate(count), timeoutSeconds);
}

bool TestServer::waitForRequestsTo(const std::string& path, std::size_t count, double timeoutSeconds) {
  return kit::RunLoop::main().runUntil([&] { return requestsTo(path).size() >= count; }, timeoutSeconds);
}

void TestServer::receive(const httplib::Request& raw, httplib::Response& res, const httplib::ContentReader& reader) {
  const bool multipart = raw.is_multipart_form_data();
  // Gives 0 when the header is absent, as with a chunked body, and the limit is then enforced
  // while reading.
  const auto declaredLength = raw.get_header_value<std::uint64_t>("Content-Length");
  BoundedBody bound(multipart ? kMaxUploadBytes : kMaxFormBytes, declaredLength);
  std::string body;
  std::vector<Part> parts;
  // Comes after the limit check, so a client's declared length cannot make this reserve more than
  // kMaxFormBytes.
  if (!multipart && !bound.exceeded()) body.reserve(declaredLength);
  const bool read = multipart ? readParts(reader, bound, parts) : readBody(reader, bound, body);
  // Set after reading, so that 413 is the status even when the reading was broken off.
  if (bound.exceeded()) res.status = 413;
  // A body that could not be read has its answer already (400, or 413 from httplib).
  if (bound.exceeded() || !read) return;
  route(raw, std::move(body), std::move(parts), res);
}

void TestServer::route(const httplib::Request& raw, std::string body, std::vector<Part> parts,
                       httplib::Response& res) {
  Request request;
  request.method = raw.method;
  request.path = raw.path;
  request.target = raw.target;
  std::size_t mark = raw.target.find('?');
  if (mark != std::string::npos) request.query = splitPairs(raw.target.substr(mark + 1));
  // The form is read from `body` before it is moved into the request below.
  if (isFormEncoded(raw)) request.form = splitPairs(body);
  request.parts = std::move(parts);
  for (const auto& [name, value] : raw.headers) {
    // httplib adds these itself; they were not sent by the client.
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
    request.headers.emplace_back(name, value);
  }
  request.body = std::move(body);

  // The reply is made before the request is recorded: a handler does not find its own request
  // among requests(), and a test that sees the request knows its handler has returned.
  Reply reply = replyFor(request);
  jitter();
  std::size_t heldGeneration = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (recording_) requests_.push_back(std::move(request));
    // Noted in the same locked step as the recording. A test that sees the request and calls
    // releaseHeld() at once then moves the number past this one, and the reply goes even if its
    // wait has not begun; noted later, that release would be lost.
    heldGeneration = heldGeneration_;
  }
  changed_.notify_all();

  // The order matters: a `held` reply waits for its own release first, and only then uses up one
  // of the releases counted by release(n). The delay starts after both. Any of the three fails
  // only when the server is stopping.
  if ((reply.held && !waitForHeldRelease(heldGeneration)) || !waitForRelease() ||
      !sleepUnlessStopping(reply.delaySeconds)) {
    res.status = 503;
    return;
  }
  res.status = reply.status;
  for (const auto& [name, value] : reply.headers) res.set_header(name, value);
  // Dripping takes precedence when a reply asks for both dripping and chunks.
  if (reply.dripSecondsPerByte > 0) {
    drip(reply, res);
  } else if (reply.chunked) {
    sendChunked(std::move(reply), res);
  } else {
    res.set_content(reply.body, reply.contentType.c_str());
  }
}

void TestServer::drip(const Reply& reply, httplib::Response& res) {
  // The provider runs after route() has returned, so it keeps its own copy of the body. The full
  // length is announced at the start, which lets the client notice a transfer that ends early.
  res.set_content_provider(
      reply.body.size(), reply.contentType.c_str(),
      [this, body = reply.body, interval = reply.dripSecondsPerByte](std::size_t offset, std::size_t,
                                                                    httplib::DataSink& sink) {
        // The interval also passes before the first byte: 3 bytes at 0.5 seconds take 1.5 seconds.
        // Ending because the server stops is not counted as a cut.
        if (offset >= body.size() || !sleepUnlessStopping(interval)) return false;
        if (sink.write(&body[offset], 1)) return true;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          ++cuts_;
        }
        changed_.notify_all();
        return false;
      });
}

void TestServer::sendChunked(Reply reply, httplib::Response& res) {
  static constexpr std::size_t kChunkBytes = 64 * 1024;
  // Shared so that copying the provider does not copy the body, and so that the body lives until
  // the last chunk is sent.
  auto body = std::make_shared<const std::string>(std::move(reply.body));
  res.set_chunked_content_provider(reply.contentType.c_str(), [body](std::size_t offset, httplib::DataSink& sink) {
    // done() sends the end mark of a chunked body; an empty body comes here at once. A body of
    // 150000 bytes goes out as 65536, 65536 and 18928 before this.
    if (offset >= body->size()) {
      sink.done();
      return true;
    }
    return sink.write(body->data() + offset, std::min(kChunkBytes, body->size() - offset));
  });
}

// Copies the handler under the lock and calls it outside, since a handler that used this server's
// members would otherwise lock mutex_ twice.
TestServer::Reply TestServer::replyFor(const Request& request) {
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = handlers_.find({request.method, request.path});
    if (it != handlers_.end()) {
      handler = it->second;
    } else {
      std::size_t longest = 0;
      for (const auto& [key, candidate] : prefixHandlers_) {
        const auto& [method, prefix] = key;
        // Of "/api/" and "/api/order", the path "/api/orderInfo" gets the second. The >= lets an
        // empty prefix match as well, as a catch-all for its method.
        if (method == request.method && request.path.rfind(prefix, 0) == 0 && prefix.size() >= longest) {
          handler = candidate;
          longest = prefix.size();
        }
      }
    }
  }
  if (!handler) return Reply{404, "text/plain", "not scripted", 0};
  return handler(request);
}

bool TestServer::waitForRelease() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return stopping_ || !holding_ || released_ > 0; });
  if (stopping_) return false;
  // A release is used up only while the hold lasts; replies let go by releaseAll() take none.
  if (holding_) --released_;
  return true;
}

bool TestServer::waitForHeldRelease(std::size_t generation) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Raised under the lock, which the wait gives up only when it really sleeps, so heldCount() does
  // not see a reply that was released before it got here.
  ++heldWaiting_;
  changed_.wait(lock, [&] { return stopping_ || heldGeneration_ != generation; });
  --heldWaiting_;
  return !stopping_;
}

void TestServer::jitter() const {
  if (jitterMilliseconds_ <= 0) return;
  // One generator for each worker thread, because a shared one would need a lock. A setting of 20
  // gives delays from 0 to 20 ms, both included.
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> milliseconds(0, jitterMilliseconds_);
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds(random)));
}

bool TestServer::sleepUnlessStopping(double seconds) {
  if (seconds <= 0) return true;
  std::unique_lock<std::mutex> lock(mutex_);
  // A fixed end time, because changed_ is also notified for other reasons: a worker woken early
  // sleeps on for what remains instead of starting over.
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  return !changed_.wait_until(lock, until, [this] { return stopping_; });
}

}  // namespace lz::test
