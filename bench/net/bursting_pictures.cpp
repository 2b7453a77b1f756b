// What the HTTP client holds while pictures from many servers burst and then drip: SERVERS
// other servers (42 by default) send each of their six pictures BURST megabytes at once (6)
// and then a byte every 20 ms (50 bytes a second, above the low-speed mark, so nothing ends
// them within the run), while the app's own server answers its pictures at once. The program
// asks the 252 pictures at the start and six of its own server's at 3 s and at 12 s, and
// reports its resident memory, the body bytes its transfers under way hold, and how long the
// app's own pictures took. With --sound the pictures end after their burst instead of dripping:
// how long the 252 take to arrive, all of them, under the same bound.
//
//   bursting_pictures [--servers N] [--burst-mb M] [--seconds S] [--sound]
//
// The servers run in a process of their own (this program started again with --serve), so the
// figures are the client's alone.
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "net/ServerProcess.h"

#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>


namespace {

constexpr int kPerServer = 6;
constexpr std::size_t kOwnPictureBytes = 200 * 1024;
constexpr std::size_t kDripBytes = 64 * 1024;  // far more than a run of a minute drips
constexpr std::size_t kPieceBytes = 64 * 1024;

struct Options {
  int servers = 42;
  std::size_t burstBytes = std::size_t{6} << 20;
  double seconds = 20;
  bool sound = false;  // the pictures end after their burst
};

// The servers' side: prints their ports (own server first) and serves until its input closes.
int serve(int servers, std::size_t burstBytes, std::size_t dripBytes) {
  static const std::string piece(kPieceBytes, 'x');
  std::vector<std::unique_ptr<httplib::Server>> all;
  std::vector<std::thread> threads;
  std::vector<int> ports;
  for (int s = 0; s <= servers; ++s) {
    auto server = std::make_unique<httplib::Server>();
    server->new_task_queue = [] { return new httplib::ThreadPool(kPerServer + 2); };
    // A paused connection is not read for long: a server keeps writing to it meanwhile.
    server->set_write_timeout(300, 0);
    server->Get("/own", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kOwnPictureBytes, 'o'), "image/jpeg");
    });
    server->Get("/p", [burstBytes, dripBytes](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(burstBytes + dripBytes, "image/jpeg",
                               [burstBytes](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset < burstBytes) {
                                   return sink.write(piece.data(), std::min(kPieceBytes, burstBytes - offset));
                                 }
                                 std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                 return sink.write(piece.data(), 1);
                               });
    });
    const int port = server->bind_to_any_port("127.0.0.1");
    ports.push_back(port);
    threads.emplace_back([raw = server.get()] { raw->listen_after_bind(); });
    all.push_back(std::move(server));
  }
  lz::bench::ServerProcess::announceAndServe(ports);
}

std::string url(int port, const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

std::shared_ptr<kit::HttpRequest> picture(const std::string& address) {
  auto request = std::make_shared<kit::HttpRequest>(address);
  request->setLane(kit::HttpLane::Pictures);
  return request;
}

// Six of the app's own pictures, asked now; answers the seconds until all six arrived.
struct OwnPictures {
  double askedAt = 0;
  int arrived = 0;
  int failed = 0;
  double tookSeconds = -1;
};

void askOwnPictures(kit::HttpClient& client, int port, const std::shared_ptr<OwnPictures>& own) {
  own->askedAt = kit::Clock::monotonic();
  for (int i = 0; i < kPerServer; ++i) {
    const auto arrive = [own](bool ok) {
      return [own, ok](kit::HttpRequest&) {
        ok ? ++own->arrived : ++own->failed;
        if (own->arrived + own->failed == kPerServer) own->tookSeconds = kit::Clock::monotonic() - own->askedAt;
      };
    };
    picture(url(port, "/own?n=" + std::to_string(i)))->start(client, arrive(true), arrive(false));
  }
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    if (flag == "--sound") {
      options.sound = true;
    } else if (flag == "--servers") {
      options.servers = std::atoi(value);
      ++i;
    } else if (flag == "--burst-mb") {
      options.burstBytes = static_cast<std::size_t>(std::atof(value) * 1048576.0);
      ++i;
    } else if (flag == "--seconds") {
      options.seconds = std::atof(value);
      ++i;
    } else {
      std::fprintf(stderr, "usage: bursting_pictures [--servers N] [--burst-mb M] [--seconds S] [--sound]\n");
      std::exit(2);
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--serve") == 0) {
    return serve(std::atoi(argv[2]), std::strtoull(argv[3], nullptr, 10), std::strtoull(argv[4], nullptr, 10));
  }
  const Options options = parse(argc, argv);
  lz::bench::ServerProcess servers = lz::bench::ServerProcess::start(
      {"/proc/self/exe", "--serve", std::to_string(options.servers), std::to_string(options.burstBytes),
       std::to_string(options.sound ? 0 : kDripBytes)},
      static_cast<std::size_t>(options.servers + 1));
  kit::HttpClient client(kit::RunLoop::main());
  client.setBaseUrl(url(servers.ports[0], "/api/"));

  int ended = 0;
  int succeeded = 0;
  double allEndedAt = -1;
  const double begin = kit::Clock::monotonic();
  for (std::size_t s = 1; s < servers.ports.size(); ++s) {
    for (int i = 0; i < kPerServer; ++i) {
      const auto end = [&ended, &succeeded](bool ok) {
        return [&ended, &succeeded, ok](kit::HttpRequest&) {
          ++ended;
          if (ok) ++succeeded;
        };
      };
      picture(url(servers.ports[s], "/p?n=" + std::to_string(i)))->start(client, end(true), end(false));
    }
  }
  const int bursting = options.servers * kPerServer;
  std::printf("%d servers x %d pictures, each %.1f MB at once%s\n", options.servers, kPerServer,
              static_cast<double>(options.burstBytes) / 1048576.0, options.sound ? "" : " and then 50 bytes a second");
  std::printf("%6s %10s %12s %10s\n", "time", "RSS MiB", "held MiB", "ended");
  const std::vector<double> marks{1, 2, 3, 5, 8, 10, 12, 15, 20, 30, 45, 60};
  const std::vector<double> ownAt{3, 12};
  std::vector<std::shared_ptr<OwnPictures>> own;
  std::size_t nextMark = 0;
  std::size_t nextOwn = 0;
  while (kit::Clock::monotonic() - begin < options.seconds) {
    kit::RunLoop::main().runOnce(0.01);
    const double now = kit::Clock::monotonic() - begin;
    if (allEndedAt < 0 && ended == bursting) allEndedAt = now;
    if (nextOwn < ownAt.size() && now >= ownAt[nextOwn]) {
      own.push_back(std::make_shared<OwnPictures>());
      askOwnPictures(client, servers.ports[0], own.back());
      ++nextOwn;
    }
    if (nextMark < marks.size() && now >= marks[nextMark]) {
      std::printf("%5.0fs %10.1f %12.1f %10d\n", marks[nextMark], lz::bench::statusMiB("VmRSS"),
                  static_cast<double>(client.receivedBodyBytes()) / 1048576.0, ended);
      std::fflush(stdout);
      ++nextMark;
    }
  }
  std::printf("peak RSS %.1f MiB; %d of %d bursting pictures ended (%d succeeded)", lz::bench::statusMiB("VmHWM"), ended,
              bursting, succeeded);
  if (allEndedAt >= 0) std::printf(", all by %.2f s", allEndedAt);
  std::printf("\n");
  for (std::size_t i = 0; i < own.size(); ++i) {
    std::printf("own server's six pictures asked at %.0f s: %d arrived, %d failed, ", ownAt[i], own[i]->arrived,
                own[i]->failed);
    if (own[i]->tookSeconds >= 0) {
      std::printf("all in %.2f s\n", own[i]->tookSeconds);
    } else {
      std::printf("not all by the end\n");
    }
  }
  client.cancelAll();
  servers.stop();
  return 0;
}
