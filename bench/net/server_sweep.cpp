// The servers' sweep: the HTTP client's picture transfers beside other servers as people meet
// them, each sound picture's time against the plain way. The plain way is the same picture
// fetched alone by a bare libcurl easy transfer (and, beside it, alone by the client); a sound
// picture is past its bound when it takes longer than 1.5 times the plain way and a second.
//
// Cases (all pictures on the picture lane, each case with a client of its own):
//   sound     the app's six pictures, six small and six 1 MB pictures of another server, four
//             10 MB pictures of four more, nothing else
//   bursting  240 pictures of 40 servers that send 6 MB at once and then 50 bytes a second
//             (as bursting_pictures); at 3 s the app's six, another server's six small
//             pictures and two 10 MB pictures of two more. Forty, not bursting_pictures' 42,
//             so that the 250 slots other servers share leave the pictures measured a slot:
//             with 252 bursting they wait for a slot, which the bursting ones keep to their
//             time-out, and the bytes' bound is not what they meet
//   drip      one picture announcing 64 MB and sending 100 bytes a second begins first; then
//             25 servers each send a 10 MB picture at 2 MB/s, with the app's six and another
//             server's six small pictures
//   at-once   the same 25 pictures of 10 MB at 2 MB/s, the app's six and the six small, at once
//
//   server_sweep [--case NAME]... [--repeat N]
//
// The servers run in a process of their own (this program started again with --serve), so
// the client's figures are its own. A picture at a rate is paced as a link at that rate:
// pieces a fixed time apart, never caught up after the client stopped reading.
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/CurlLibrary.h"
#include "kit/net/HttpClient.h"
#include "kit/net/TransportRules.h"
#include "net/ServerProcess.h"

#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>


namespace {

constexpr int kServers = 46;          // the app's own first
constexpr int kThreadsAServer = 10;   // six pictures at once and room for connections closing
constexpr std::size_t kPieceBytes = 64 * 1024;
constexpr double kPaceSeconds = 0.02;  // a paced picture's pieces, this far apart at least
constexpr double kLongestCaseSeconds = 75;  // past the client's 60 s time-out

// What a picture is: `size` bytes announced, the first `burst` of them at once, the rest at
// `rate` bytes a second (0: as fast as the connection takes them).
struct Picture {
  std::size_t size = 0;
  std::size_t burst = 0;
  double rate = 0;
};

std::string query(const Picture& p) {
  std::ostringstream out;
  out << "/pic?size=" << p.size << "&burst=" << p.burst << "&rate=" << static_cast<long long>(p.rate);
  return out.str();
}

const Picture kOwn{200 * 1024, 0, 0};
const Picture kSmall{64 * 1024, 0, 0};
const Picture kMedium{1024 * 1024, 0, 2.0 * 1024 * 1024};
const Picture kLarge{10 * 1024 * 1024, 0, 2.0 * 1024 * 1024};
const Picture kBursting{6 * 1024 * 1024 + 64 * 1024, 6 * 1024 * 1024, 50};
const Picture kDrip{64 * 1024 * 1024, 0, 100};

// ---- The servers' side -------------------------------------------------------------------

void servePicture(const httplib::Request& request, httplib::Response& response) {
  static const std::string piece(kPieceBytes, 'x');
  Picture p;
  p.size = std::strtoull(request.get_param_value("size").c_str(), nullptr, 10);
  p.burst = std::strtoull(request.get_param_value("burst").c_str(), nullptr, 10);
  p.rate = std::strtod(request.get_param_value("rate").c_str(), nullptr);
  response.set_content_provider(p.size, "image/jpeg", [p](std::size_t offset, std::size_t, httplib::DataSink& sink) {
    if (offset < p.burst || p.rate <= 0) {
      const std::size_t end = offset < p.burst ? p.burst : p.size;
      return sink.write(piece.data(), std::min(kPieceBytes, end - offset));
    }
    // At the rate: pieces at least kPaceSeconds apart, each what the rate gives in that time.
    const auto bytes = static_cast<std::size_t>(std::max(1.0, std::min<double>(kPieceBytes, p.rate * kPaceSeconds)));
    std::this_thread::sleep_for(std::chrono::duration<double>(static_cast<double>(bytes) / p.rate));
    return sink.write(piece.data(), std::min(bytes, p.size - offset));
  });
}

int serve() {
  std::vector<std::unique_ptr<httplib::Server>> all;
  std::vector<std::thread> threads;
  std::vector<int> ports;
  for (int s = 0; s < kServers; ++s) {
    auto server = std::make_unique<httplib::Server>();
    server->new_task_queue = [] { return new httplib::ThreadPool(kThreadsAServer); };
    server->set_write_timeout(300, 0);  // a paused connection is not read for long
    server->Get("/pic", servePicture);
    const int port = server->bind_to_any_port("127.0.0.1");
    ports.push_back(port);
    threads.emplace_back([raw = server.get()] { raw->listen_after_bind(); });
    all.push_back(std::move(server));
  }
  lz::bench::ServerProcess::announceAndServe(ports);
}

// ---- The client's side -------------------------------------------------------------------

std::string url(int port, const Picture& p, int n) {
  return "http://127.0.0.1:" + std::to_string(port) + query(p) + "&n=" + std::to_string(n);
}

// A picture a case asks for: of which server (0 is the app's own), when, and whether it is a
// sound item whose time is measured (the rest are the neighbours).
struct Ask {
  std::string group;
  Picture picture;
  int server = 0;
  double at = 0;
  bool sound = true;
};

struct Case {
  std::string name;
  std::string what;
  std::vector<Ask> asks;
};

void addPictures(std::vector<Ask>& asks, const std::string& group, const Picture& p, int firstServer, int servers,
                 int each, double at, bool sound = true) {
  for (int s = 0; s < servers; ++s) {
    for (int i = 0; i < each; ++i) asks.push_back({group, p, firstServer + s, at, sound});
  }
}

std::vector<Case> cases() {
  std::vector<Case> all;
  {
    Case c{"sound", "pictures alone", {}};
    addPictures(c.asks, "own 200 KB", kOwn, 0, 1, 6, 0);
    addPictures(c.asks, "small 64 KB", kSmall, 1, 1, 6, 0);
    addPictures(c.asks, "1 MB at 2 MB/s", kMedium, 2, 1, 6, 0);
    addPictures(c.asks, "10 MB at 2 MB/s", kLarge, 3, 4, 1, 0);
    all.push_back(c);
  }
  {
    Case c{"bursting", "240 of 40 servers burst 6 MB then drip; the rest asked at 3 s", {}};
    addPictures(c.asks, "bursting", kBursting, 1, 40, 6, 0, false);
    addPictures(c.asks, "own 200 KB", kOwn, 0, 1, 6, 3);
    addPictures(c.asks, "small 64 KB", kSmall, 43, 1, 6, 3);
    addPictures(c.asks, "10 MB at 2 MB/s", kLarge, 44, 2, 1, 3);
    all.push_back(c);
  }
  {
    Case c{"drip", "a picture dripping 100 B/s of 64 MB first, then 25 servers' 10 MB at 2 MB/s", {}};
    addPictures(c.asks, "drip", kDrip, 1, 1, 1, 0, false);
    addPictures(c.asks, "10 MB at 2 MB/s", kLarge, 2, 25, 1, 0.5);
    addPictures(c.asks, "own 200 KB", kOwn, 0, 1, 6, 0.5);
    addPictures(c.asks, "small 64 KB", kSmall, 27, 1, 6, 0.5);
    all.push_back(c);
  }
  {
    Case c{"at-once", "25 servers' 10 MB at 2 MB/s at once", {}};
    addPictures(c.asks, "10 MB at 2 MB/s", kLarge, 2, 25, 1, 0);
    addPictures(c.asks, "own 200 KB", kOwn, 0, 1, 6, 0);
    addPictures(c.asks, "small 64 KB", kSmall, 27, 1, 6, 0);
    all.push_back(c);
  }
  return all;
}

// The peak resident size starts again from what is resident now.
void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::shared_ptr<kit::HttpRequest> pictureRequest(const std::string& address) {
  auto request = std::make_shared<kit::HttpRequest>(address);
  request->setLane(kit::HttpLane::Pictures);
  return request;
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// The plain way: one bare libcurl easy transfer, alone. Answers its seconds, or -1.
double fetchBare(const std::string& address) {
  kit::TransportRules::initialiseLibrary();
  CURL* easy = curl_easy_init();
  std::string body;
  curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<void*>(&body));
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1");
  const double begin = kit::Clock::monotonic();
  const CURLcode code = curl_easy_perform(easy);
  const double seconds = kit::Clock::monotonic() - begin;
  curl_easy_cleanup(easy);
  return code == CURLE_OK ? seconds : -1;
}

// The same picture alone through a client of its own. Answers its seconds, or -1.
double fetchWithClient(const std::string& address) {
  kit::HttpClient client(kit::RunLoop::main());
  bool ended = false;
  bool succeeded = false;
  const double begin = kit::Clock::monotonic();
  double seconds = -1;
  pictureRequest(address)->start(
      client, [&](kit::HttpRequest&) { ended = succeeded = true; }, [&](kit::HttpRequest&) { ended = true; });
  while (!ended && kit::Clock::monotonic() - begin < kLongestCaseSeconds) kit::RunLoop::main().runOnce(0.005);
  if (succeeded) seconds = kit::Clock::monotonic() - begin;
  client.cancelAll();
  return seconds;
}

struct Plain {
  double bare = -1;
  double client = -1;
  double bound() const { return 1.5 * bare + 1.0; }
};

// Each sound group's plain way, the picture fetched alone from a server of its case.
std::map<std::string, Plain> plainWays(const std::vector<Case>& all, const lz::bench::ServerProcess& servers) {
  std::map<std::string, Plain> plain;
  for (const Case& c : all) {
    for (const Ask& ask : c.asks) {
      if (!ask.sound || plain.count(ask.group) != 0) continue;
      const std::string address = url(servers.ports[ask.server], ask.picture, 1000);
      plain[ask.group] = Plain{fetchBare(address), fetchWithClient(address)};
    }
  }
  return plain;
}

struct Outcome {
  double endedAt = -1;
  bool succeeded = false;
};

struct GroupFigures {
  int count = 0;
  int arrived = 0;
  std::vector<double> seconds;
};

// Runs one case with a client of its own; prints each sound group's times against its plain
// way and names every sound picture past its bound. Answers how many were past it.
int runCase(const Case& c, const lz::bench::ServerProcess& servers, const std::map<std::string, Plain>& plain) {
  kit::HttpClient client(kit::RunLoop::main());
  client.setBaseUrl("http://127.0.0.1:" + std::to_string(servers.ports[0]) + "/api/");
  resetPeakResident();
  const double residentBefore = lz::bench::statusMiB("VmRSS");
  std::vector<Outcome> outcomes(c.asks.size());
  std::vector<bool> asked(c.asks.size(), false);
  const double begin = kit::Clock::monotonic();
  const auto soundLeft = [&] {
    for (std::size_t i = 0; i < c.asks.size(); ++i) {
      if (c.asks[i].sound && outcomes[i].endedAt < 0) return true;
    }
    return false;
  };
  std::map<int, int> nextOfServer;
  while (kit::Clock::monotonic() - begin < kLongestCaseSeconds) {
    const double now = kit::Clock::monotonic() - begin;
    for (std::size_t i = 0; i < c.asks.size(); ++i) {
      if (asked[i] || now < c.asks[i].at) continue;
      asked[i] = true;
      const Ask& ask = c.asks[i];
      const std::string address = url(servers.ports[ask.server], ask.picture, nextOfServer[ask.server]++);
      const auto end = [&outcomes, i, begin, at = ask.at](bool ok) {
        return [&outcomes, i, begin, at, ok](kit::HttpRequest&) {
          outcomes[i].endedAt = kit::Clock::monotonic() - begin - at;
          outcomes[i].succeeded = ok;
        };
      };
      pictureRequest(address)->start(client, end(true), end(false));
    }
    if (std::all_of(asked.begin(), asked.end(), [](bool a) { return a; }) && !soundLeft()) break;
    kit::RunLoop::main().runOnce(0.005);
  }
  const double took = kit::Clock::monotonic() - begin;
  std::printf("\n== %s: %s (%.1f s, picture bodies held at most %.1f MiB, resident %.1f -> peak %.1f MiB)\n",
              c.name.c_str(), c.what.c_str(), took, static_cast<double>(client.mostPictureBytesHeld()) / 1048576.0,
              residentBefore, lz::bench::statusMiB("VmHWM"));
  std::printf("  %-16s %6s %9s %9s %9s %9s %9s %9s\n", "sound group", "came", "plain s", "alone s", "bound s",
              "fastest", "median", "slowest");
  std::map<std::string, GroupFigures> groups;
  std::vector<std::string> order;
  int past = 0;
  std::vector<std::string> named;
  for (std::size_t i = 0; i < c.asks.size(); ++i) {
    const Ask& ask = c.asks[i];
    if (!ask.sound) continue;
    if (groups.count(ask.group) == 0) order.push_back(ask.group);
    GroupFigures& g = groups[ask.group];
    ++g.count;
    const Outcome& o = outcomes[i];
    const Plain& way = plain.at(ask.group);
    if (o.succeeded) {
      ++g.arrived;
      g.seconds.push_back(o.endedAt);
    }
    if (!o.succeeded || o.endedAt > way.bound()) {
      ++past;
      char line[160];
      std::snprintf(line, sizeof line, "%s #%d of server %d: %s", ask.group.c_str(), g.count, ask.server,
                    !o.succeeded ? (o.endedAt < 0 ? "never came" : "failed") : "");
      std::string text = line;
      if (o.succeeded) text += std::to_string(o.endedAt).substr(0, 5) + " s against a bound of " +
                               std::to_string(way.bound()).substr(0, 5) + " s";
      named.push_back(text);
    }
  }
  for (const std::string& name : order) {
    GroupFigures& g = groups[name];
    std::sort(g.seconds.begin(), g.seconds.end());
    const Plain& way = plain.at(name);
    const auto at = [&g](double share) {
      return g.seconds.empty() ? -1.0 : g.seconds[static_cast<std::size_t>(share * static_cast<double>(g.seconds.size() - 1))];
    };
    std::printf("  %-16s %3d/%-2d %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f\n", name.c_str(), g.arrived, g.count, way.bare,
                way.client, way.bound(), at(0), at(0.5), at(1));
  }
  if (named.empty()) std::printf("  every sound picture within its bound\n");
  for (const std::string& line : named) std::printf("  PAST THE BOUND: %s\n", line.c_str());
  std::fflush(stdout);
  client.cancelAll();
  // The servers' ends of the cancelled transfers notice the closed connections on their next
  // write: a moment for them before the next case.
  const double settle = kit::Clock::monotonic();
  while (kit::Clock::monotonic() - settle < 0.5) kit::RunLoop::main().runOnce(0.01);
  return past;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--serve") == 0) return serve();
  std::vector<std::string> chosen;
  int repeat = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--case" && i + 1 < argc) {
      chosen.push_back(argv[++i]);
    } else if (flag == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: server_sweep [--case sound|bursting|drip|at-once]... [--repeat N]\n");
      return 2;
    }
  }
  std::vector<Case> all;
  for (const Case& c : cases()) {
    if (chosen.empty() || std::find(chosen.begin(), chosen.end(), c.name) != chosen.end()) all.push_back(c);
  }
  lz::bench::ServerProcess servers = lz::bench::ServerProcess::start({"/proc/self/exe", "--serve"}, kServers);
  const std::map<std::string, Plain> plain = plainWays(all, servers);
  std::printf("The plain way: each sound picture alone, by a bare libcurl easy transfer (\"plain\") and by a\n"
              "client of its own (\"alone\"); the bound is 1.5 x plain + 1 s. Times in seconds from the ask.\n");
  int past = 0;
  for (int round = 0; round < repeat; ++round) {
    for (const Case& c : all) past += runCase(c, servers, plain);
  }
  std::printf("\n%d sound picture%s past the bound\n", past, past == 1 ? "" : "s");
  std::fflush(stdout);
  servers.stop();
  return 0;
}
