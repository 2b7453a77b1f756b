/*
 * Turns requests and answers into bytes and back, and moves them over a stream socket, which keeps
 * no message borders, so lengths and marks inside the bytes show where each part ends. A request
 * is a fixed header, then fixed-size steps, with the memory's descriptor attached to its first
 * bytes. An answer is a run of codes closed by an end mark, one answer for each step. Answers
 * carry no step number, so they must be sent in the order of the steps. Values travel as raw bytes
 * in the machine's own order, which fits two processes on one machine.
 */
#include "kit/media/CodeReaderMessages.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kit {

namespace {

constexpr std::uint32_t kRequestMark = 0x4c5a4352;  // "LZCR"
constexpr std::uint32_t kMostSteps = 1u << 16;
// Must differ from every kind of code, since it is read from the same four bytes.
constexpr std::int32_t kAnswerEnd = -1;  // in place of a code's kind: the step's codes end

template <typename Value>
void appendValue(std::string& message, Value value) {
  message.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Needs `at` to be no larger than the size, or the subtraction wraps round. When too few bytes are
// left, neither `at` nor `value` changes.
template <typename Value>
bool takeValue(const std::string& from, std::size_t& at, Value& value) {
  if (from.size() - at < sizeof value) return false;
  std::memcpy(&value, from.data() + at, sizeof value);
  at += sizeof value;
  return true;
}

bool sendAll(int socket, const char* bytes, std::size_t size) {
  while (size > 0) {
    // Without MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE and by default end
    // this process.
    const ssize_t sent = ::send(socket, bytes, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A non-blocking socket with a full buffer is waited for instead of given up. The result of
      // poll does not matter, as the next send reports a lost peer.
      pollfd room{socket, POLLOUT, 0};
      ::poll(&room, 1, 100);
      continue;
    }
    if (sent <= 0) return false;
    bytes += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Takes the descriptors `message` brought: the first into `memory` when it is given and holds
// none yet, every other one closed (descriptors past the room for them the kernel closes).
void takeDescriptors(msghdr& message, int* memory) {
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
    // The length counts the control header too, so that is taken off before dividing.
    const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int descriptor = -1;
      std::memcpy(&descriptor, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
      if (memory && *memory < 0) {
        *memory = descriptor;
      } else {
        ::close(descriptor);
      }
    }
  }
}

// Reads exactly `size` bytes; the memory handed over with the first of them, if any, in `memory`.
bool receiveAll(int socket, char* bytes, std::size_t size, int* memory) {
  while (size > 0) {
    iovec part{bytes, size};
    alignas(cmsghdr) char control[CMSG_SPACE(8 * sizeof(int))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    // An interrupted call took nothing, so `memory` stays set for the next try.
    if (got < 0 && errno == EINTR) continue;
    // Zero means the peer closed. A non-blocking socket with nothing to read would end here as
    // well, so this needs a blocking one.
    if (got <= 0) return false;
    takeDescriptors(message, memory);
    memory = nullptr;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// Fields are written singly, so no struct padding is sent. Their order and sizes must match
// decodeStep and kStepBytes, or the reading side loses its place.
std::string encodeSteps(const std::vector<CodeReaderMessages::Step>& steps) {
  std::string bytes;
  for (const auto& step : steps) {
    appendValue(bytes, static_cast<std::int32_t>(step.kind));
    appendValue(bytes, step.offset);
    appendValue(bytes, step.width);
    appendValue(bytes, step.height);
    appendValue(bytes, step.rowBytes);
    appendValue(bytes, step.types);
    appendValue(bytes, step.prepareBytes);
  }
  return bytes;
}

bool decodeStep(const std::string& bytes, std::size_t& at, CodeReaderMessages::Step& step) {
  std::int32_t kind = 0;
  const bool whole = takeValue(bytes, at, kind) && takeValue(bytes, at, step.offset) &&
                     takeValue(bytes, at, step.width) && takeValue(bytes, at, step.height) &&
                     takeValue(bytes, at, step.rowBytes) && takeValue(bytes, at, step.types) &&
                     takeValue(bytes, at, step.prepareBytes);
  step.kind = static_cast<CodeReaderMessages::Step::Kind>(kind);
  return whole;
}

constexpr std::size_t kStepBytes = 4 + 8 + 4 + 4 + 4 + 4 + 8;
constexpr std::size_t kHeaderBytes = 4 + 8 + 4;

}  // namespace

// The last row counts only its width, so a picture may end without padding: 10 x 3 pixels with
// rows 16 apart take 2 x 16 + 10 = 42 bytes. The casts widen before multiplying, which could
// overflow in 32 bits.
std::uint64_t CodeReaderMessages::Step::bytesRead() const {
  if (width <= 0 || height <= 0 || rowBytes <= 0) return 0;
  return static_cast<std::uint64_t>(height - 1) * static_cast<std::uint64_t>(rowBytes) +
         static_cast<std::uint64_t>(width);
}

bool CodeReaderMessages::sendRequest(int socket, const Request& request, int memory) {
  std::string bytes;
  appendValue(bytes, kRequestMark);
  appendValue(bytes, request.cpuLimitNanoseconds);
  appendValue(bytes, static_cast<std::uint32_t>(request.steps.size()));
  bytes += encodeSteps(request.steps);
  const int descriptors[] = {memory};
  return sendWithDescriptors(socket, bytes, descriptors);
}

bool CodeReaderMessages::sendWithDescriptors(int socket, const std::string& bytes, std::span<const int> descriptors) {
  if (bytes.empty()) return false;  // descriptors travel with a byte at least
  iovec part{const_cast<char*>(bytes.data()), bytes.size()};  // sendmsg only reads it
  std::vector<char> control(CMSG_SPACE(descriptors.size_bytes()));
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control.data();
  message.msg_controllen = control.size();
  cmsghdr* attached = CMSG_FIRSTHDR(&message);
  attached->cmsg_level = SOL_SOCKET;
  attached->cmsg_type = SCM_RIGHTS;
  attached->cmsg_len = CMSG_LEN(descriptors.size_bytes());
  std::memcpy(CMSG_DATA(attached), descriptors.data(), descriptors.size_bytes());
  ssize_t sent = -1;
  for (;;) {
    sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    if (sent >= 0 || errno != EINTR) break;
  }
  if (sent <= 0) return false;
  const auto done = static_cast<std::size_t>(sent);
  // The descriptors went with the bytes sendmsg took, so the rest follows as plain data and they
  // are not sent twice.
  return sendAll(socket, bytes.data() + done, bytes.size() - done);
}

std::optional<CodeReaderMessages::Received> CodeReaderMessages::receiveRequest(int socket) {
  Received received;
  std::string header(kHeaderBytes, '\0');
  // Exactly the header is read, leaving the steps, whose number is not known yet, in the socket.
  const bool whole = receiveAll(socket, header.data(), header.size(), &received.memory);
  std::size_t at = 0;
  std::uint32_t mark = 0;
  std::uint32_t count = 0;
  // The count is checked before it sizes any buffer: at the most, 65536 steps of 36 bytes make
  // 2359296 bytes. A request without a descriptor is refused too.
  if (!whole || !takeValue(header, at, mark) || mark != kRequestMark ||
      !takeValue(header, at, received.request.cpuLimitNanoseconds) || !takeValue(header, at, count) ||
      count > kMostSteps || received.memory < 0) {
    // The caller owns the descriptor only on success, so each failing path closes it here.
    if (received.memory >= 0) ::close(received.memory);
    return std::nullopt;
  }
  std::string steps(count * kStepBytes, '\0');
  if (!receiveAll(socket, steps.data(), steps.size(), nullptr)) {
    ::close(received.memory);
    return std::nullopt;
  }
  at = 0;
  received.request.steps.resize(count);
  // The result can be ignored, as the buffer holds exactly `count` whole steps.
  for (auto& step : received.request.steps) decodeStep(steps, at, step);
  return received;
}

// A code with 5 bytes of text takes 4 + 32 + 4 + 5 = 45 bytes, and the end mark 4 more. With no
// codes the mark alone is sent, which tells a step that found nothing from one not answered yet.
std::string CodeReaderMessages::answerOf(const std::vector<Code>& codes) {
  std::string answer;
  for (const auto& code : codes) {
    appendValue(answer, static_cast<std::int32_t>(code.type));
    for (int value : code.corners) appendValue(answer, static_cast<std::int32_t>(value));
    appendValue(answer, static_cast<std::uint32_t>(code.text.size()));
    answer += code.text;
  }
  appendValue(answer, kAnswerEnd);
  return answer;
}

bool CodeReaderMessages::sendAnswer(int socket, const std::vector<Code>& codes) {
  const std::string answer = answerOf(codes);
  return sendAll(socket, answer.data(), answer.size());
}

// Bytes are erased only once an end mark is reached. Codes read from a partial answer are dropped
// on leaving, and the next call reads them again from the front when more bytes have been
// appended.
void CodeReaderMessages::takeAnswers(std::string& received, std::deque<std::vector<Code>>& answers) {
  std::size_t at = 0;
  std::vector<Code> codes;
  for (;;) {
    std::int32_t type = 0;
    if (!takeValue(received, at, type)) break;
    if (type == kAnswerEnd) {
      answers.push_back(std::move(codes));
      codes.clear();
      received.erase(0, at);
      at = 0;
      continue;
    }
    Code code;
    code.type = type;
    bool whole = true;
    for (int& value : code.corners) {
      std::int32_t corner = 0;
      whole = whole && takeValue(received, at, corner);
      value = corner;
    }
    std::uint32_t length = 0;
    // Comparing with the bytes left, instead of adding `length` to `at`, cannot overflow whatever
    // length arrives.
    if (!whole || !takeValue(received, at, length) || received.size() - at < length) break;
    code.text = received.substr(at, length);
    at += length;
    codes.push_back(std::move(code));
  }
}

}  // namespace kit
