#include "kit/net/TransportRules.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

using kit::BodySink;
using kit::TransportRules;

constexpr std::size_t kSinkMegabyte = 1u << 20;

struct ReceivedBody {
  std::size_t size = 0;
  bool cut = false;
  std::size_t copied = 0;  // bytes moved into larger room as the body grew
};

// Hands `total` bytes to a sink in pieces as libcurl does, the reply having announced
// `announced` (-1 for no length), and follows where its bytes lie: each time they move, the
// bytes received so far were copied.
ReceivedBody receiveInPieces(std::size_t total, long long announced) {
  constexpr std::size_t kPiece = 16 * 1024;
  const std::string piece(kPiece, 'x');
  BodySink sink;
  ReceivedBody received;
  const char* at = sink.bytes.data();
  for (std::size_t sent = 0; sent < total; sent += kPiece) {
    const std::size_t before = sink.bytes.size();
    const std::size_t length = std::min(kPiece, total - sent);
    const std::size_t taken = sink.receive(std::string_view(piece.data(), length), sent == 0 ? announced : -1);
    if (sink.bytes.data() != at) received.copied += before;
    at = sink.bytes.data();
    if (taken < length) break;
  }
  received.size = sink.bytes.size();
  received.cut = sink.cut;
  return received;
}

// A body of tens of megabytes is never copied into larger room as it arrives, whether the
// reply announced its length or not; one longer than the bound is cut at it, with what came.
TEST(BodySinkTest, ABodyIsReceivedWithoutCopiesOfMegabytesAndCutAtTheBound) {
  constexpr std::size_t kMost = TransportRules::kMaxBodyBytes;
  struct Case {
    const char* name;
    std::size_t total;
    long long announced;
    bool cut;
    std::size_t mostCopied;
  };
  const Case cases[] = {
      {"announced, within the bound", kMost - 1024, static_cast<long long>(kMost - 1024), false, 0},
      {"announced beyond the bound", kMost + kSinkMegabyte, static_cast<long long>(kMost + kSinkMegabyte), true, 0},
      {"not announced, within the bound", kMost - 1024, -1, false, 2 * BodySink::kGrowingBytes},
      {"not announced, beyond the bound", kMost + kSinkMegabyte, -1, true, 2 * BodySink::kGrowingBytes},
      {"not announced, small", 100 * 1024, -1, false, 128 * 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReceivedBody received = receiveInPieces(c.total, c.announced);
    EXPECT_EQ(received.size, std::min(c.total, kMost));
    EXPECT_EQ(received.cut, c.cut);
    EXPECT_LE(received.copied, c.mostCopied);
  }
}

}  // namespace
