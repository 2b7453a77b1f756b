#pragma once
// What a search for codes and the code reader's program (lanzhi-code-reader) say to each other
// over their socket. A request names the picture memory (a sealed memory file, handed over with
// the request), the processor time the reader may use for it, and its steps: each one call of
// the reader on a part of that memory. The reader answers each step in order with its codes.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kit {

class CodeReaderMessages {
 public:
  // A code as the reader gives it: its kind (a kit::CodeType), its text and its corners (x, y
  // pairs) in the pixels of the step's picture.
  struct Code {
    int type = 0;
    std::string text;
    std::array<int, 8> corners{};
  };

  // One call of the reader: on `width` x `height` grey pixels (a byte each) at `offset` of the
  // picture memory, rows `rowBytes` apart; read at that size only, or searched shrunk too, as a
  // camera frame is. `types` holds the kinds to read (bit
  // 1 << kit::CodeType). The first `prepareBytes` the reader then takes are made ready at once.
  struct Step {
    enum class Kind : std::int32_t { Grey = 0, GreyAsFrame = 1 };
    Kind kind = Kind::Grey;
    std::uint64_t offset = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t rowBytes = 0;
    std::uint32_t types = 0;
    std::uint64_t prepareBytes = 0;

    // The bytes the step reads from its offset on.
    std::uint64_t bytesRead() const;
  };

  struct Request {
    std::int64_t cpuLimitNanoseconds = -1;  // -1: no limit
    std::vector<Step> steps;
  };

  // Sends `request` with the picture memory `memory` over `socket`; false if the reader is gone.
  static bool sendRequest(int socket, const Request& request, int memory);
  // Sends `bytes` over `socket`, the descriptors going with their first part; false if the peer
  // is gone.
  static bool sendWithDescriptors(int socket, const std::string& bytes, std::span<const int> descriptors);
  // The next request and its memory (the caller closes it); nothing once the socket is closed
  // or says what no request says.
  struct Received {
    Request request;
    int memory = -1;
  };
  static std::optional<Received> receiveRequest(int socket);

  // One step's answer, as the reader writes it.
  static std::string answerOf(const std::vector<Code>& codes);
  // Sends one step's answer over `socket`; false if the program that asked is gone.
  static bool sendAnswer(int socket, const std::vector<Code>& codes);
  // Takes the whole answers at the front of `received` off it, in order; a partial one stays.
  static void takeAnswers(std::string& received, std::deque<std::vector<Code>>& answers);
};

}  // namespace kit
