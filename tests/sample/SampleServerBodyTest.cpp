// What the sample server takes from a request, as a real server bounds it: bodies past their
// limit are refused with 413 without being held, texts past the longest kept are refused, and
// repeated uploads and feedback keep what they store bounded.
#include "api/AccountRequests.h"
#include "api/ApiTest.h"
#include "api/ContentRequests.h"
#include "support/sample/SampleServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>

namespace lz::test {
namespace {

constexpr std::size_t kMegabyte = 1024 * 1024;

// A kind of body sent by hand, its bytes streamed from a small buffer so that the sender
// holds none of it.
struct RawBody {
  std::string contentType;
  std::size_t size = 0;   // in all, `start` included
  bool chunked = false;   // sent in chunks with no declared length
  std::string start = {};  // the first bytes, before the filler
};

class SampleServerBodyTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    kit::HttpClient::shared().setBaseUrl(sample_.baseUrl());
    client_.setBaseUrl(sample_.baseUrl());
    const std::string token = sample_.inspect([](SampleState& s) { return s.agent(SampleSeed::kMainAgent)->token; });
    SessionStore::shared().setToken(kit::Json(token));
  }

  // POSTs the body to `path` over a connection of its own; answers the status of the reply
  // (0 when none came).
  int post(const std::string& path, const RawBody& body) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(sample_.http().port()));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(socket);
      return 0;
    }
    std::string head = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + body.contentType + "\r\n";
    head += body.chunked ? "Transfer-Encoding: chunked\r\n\r\n" : "Content-Length: " + std::to_string(body.size) + "\r\n\r\n";
    bool open = sendAll(socket, head);
    if (!body.start.empty()) open = open && sendPiece(socket, body.start.data(), body.start.size(), body.chunked);
    const std::string filler(64 * 1024, 'a');  // sent again and again: the sender holds no more
    for (std::size_t sent = body.start.size(); open && sent < body.size; sent += filler.size()) {
      open = sendPiece(socket, filler.data(), std::min(filler.size(), body.size - sent), body.chunked);
    }
    if (open && body.chunked) sendAll(socket, "0\r\n\r\n");
    char reply[64] = {};
    const ssize_t received = recv(socket, reply, sizeof reply - 1, 0);
    close(socket);
    int status = 0;
    if (received > 0) std::sscanf(reply, "HTTP/1.1 %d", &status);
    return status;
  }

  static bool sendAll(int socket, const char* bytes, std::size_t length) {
    for (std::size_t at = 0; at < length;) {
      const ssize_t sent = send(socket, bytes + at, length - at, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      at += static_cast<std::size_t>(sent);
    }
    return true;
  }
  static bool sendAll(int socket, const std::string& bytes) { return sendAll(socket, bytes.data(), bytes.size()); }
  static bool sendPiece(int socket, const char* bytes, std::size_t length, bool chunked) {
    if (!chunked) return sendAll(socket, bytes, length);
    return sendAll(socket, hex(length) + "\r\n") && sendAll(socket, bytes, length) && sendAll(socket, "\r\n");
  }

  static std::string hex(std::size_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "%zx", number);
    return text;
  }

  std::size_t storedUploadBytes() {
    return sample_.inspect([](SampleState& s) {
      return std::accumulate(s.uploads.begin(), s.uploads.end(), std::size_t{0},
                             [](std::size_t sum, const auto& upload) { return sum + upload.second.size(); });
    });
  }

  // Sends the request through the app's client: whether it was carried out.
  template <class Api, class... Args>
  bool carriedOut(Args&&... args) {
    auto api = std::make_shared<Api>(std::forward<Args>(args)...);
    return run(api).succeeded && api->done();
  }

  SampleServer sample_;
};

// The peak of this process's resident memory since the last reset, in bytes.
std::size_t peakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

bool resetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

TEST_F(SampleServerBodyTest, ABodyPastItsLimitIsRefusedWith413AndOneWithinItIsAnswered) {
  const std::string form = "application/x-www-form-urlencoded";
  const std::string multipart = "multipart/form-data; boundary=xyz";
  const std::string picturePart =
      "--xyz\r\nContent-Disposition: form-data; name=\"portrait\"; filename=\"a.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n";
  struct Case {
    RawBody body;
    int status;
  };
  const Case cases[] = {
      {{form, TestServer::kMaxFormBytes}, 200},
      {{form, TestServer::kMaxFormBytes + 1}, 413},
      {{form, TestServer::kMaxFormBytes, true}, 200},
      {{form, TestServer::kMaxFormBytes + 1, true}, 413},
      {{"application/json", TestServer::kMaxFormBytes + 1}, 413},
      {{multipart, TestServer::kMaxUploadBytes + 1, false, picturePart}, 413},
      // Well past the limit: the parser holds back the last bytes of a part until its end.
      {{multipart, TestServer::kMaxUploadBytes + 64 * 1024, true, picturePart}, 413},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.contentType + " of " + std::to_string(c.body.size) + (c.body.chunked ? " in chunks" : ""));
    EXPECT_EQ(post("/api/login", c.body), c.status);
  }
}

TEST_F(SampleServerBodyTest, AHugeLoginIsRefusedWithoutTheServerHoldingIt) {
  ASSERT_TRUE(resetPeakResident()) << "the peak of resident memory cannot be reset here";
  const std::size_t before = peakResidentBytes();
  EXPECT_EQ(post("/api/login", {"application/x-www-form-urlencoded", 200 * kMegabyte}), 413);
  EXPECT_LT(peakResidentBytes() - before, 64 * kMegabyte);
  EXPECT_EQ(post("/api/login", {"application/x-www-form-urlencoded", 16}), 200) << "the server goes on answering";
}

TEST_F(SampleServerBodyTest, UploadsWithinTheLimitReplaceThePictureTheyStandFor) {
  const std::vector<std::uint8_t> large(7 * kMegabyte, 0x5A);
  const std::vector<std::uint8_t> small(1000, 0xA5);
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(carriedOut<UpdateInformationApi>("", "", "", "", "", BaseAPI::ImageData(large), "", "", ""));
    ASSERT_TRUE(carriedOut<UpdateAuditInfoApi>(BaseAPI::ImageData(small), "微信", "1", "110101199001011234", "北京",
                                               "北京", "李娜", "wx1"));
  }
  EXPECT_EQ(storedUploadBytes(), large.size() + small.size()) << "one portrait and one photo kept, the old ones gone";

  const std::vector<std::uint8_t> tooLarge(TestServer::kMaxUploadBytes + 1, 0x5A);
  auto refused = std::make_shared<UpdateInformationApi>("", "", "", "", "", BaseAPI::ImageData(tooLarge), "", "", "");
  EXPECT_TRUE(run(refused).failed);
  EXPECT_EQ(refused->responseStatusCode(), 413);
  EXPECT_EQ(storedUploadBytes(), large.size() + small.size());
}

TEST_F(SampleServerBodyTest, KeptTextsAreBoundedInLengthAndFeedbackInNumber) {
  auto feedback = [&] { return sample_.inspect([](SampleState& s) { return s.feedback; }); };
  auto overlong = std::make_shared<FeekBackApi>(std::string(SampleExchange::kLongestText + 1, 'x'));
  ASSERT_TRUE(run(overlong).succeeded);
  EXPECT_EQ(overlong->errorMsg(), SampleExchange::kOverlongText);
  EXPECT_TRUE(feedback().empty());

  ASSERT_TRUE(carriedOut<FeekBackApi>(std::string(SampleExchange::kLongestText, 'x')));
  for (std::size_t i = 1; i <= SampleState::kKeptFeedback; ++i) ASSERT_TRUE(carriedOut<FeekBackApi>(std::to_string(i)));
  const auto kept = feedback();
  ASSERT_EQ(kept.size(), SampleState::kKeptFeedback) << "the oldest went";
  EXPECT_EQ(kept.front().second, "1");
  EXPECT_EQ(kept.back().second, std::to_string(SampleState::kKeptFeedback));
}

}  // namespace
}  // namespace lz::test
