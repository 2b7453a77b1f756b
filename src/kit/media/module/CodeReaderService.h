#pragma once
// The code reader's side of its socket: reads requests, maps each one's picture memory, answers
// each step with what a reading function finds, and bounds each request's processor time by
// the kernel (the process is killed when it has used it, however busy the program that waits
// for it). It ends when the program closes its end of the socket (even in a step), or after a
// while without a request.
#include "kit/media/CodeReaderMessages.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace kit {

class CodeReaderService {
 public:
  // The codes of one step, on the request's memory of `size` bytes; the step's bytes lie
  // within it.
  using StepReader = std::function<std::vector<CodeReaderMessages::Code>(
      const unsigned char* memory, std::size_t size, const CodeReaderMessages::Step& step)>;

  // The one rule for how long a process is kept without a request: the program uses a kept
  // process until it has ended itself.
  static constexpr int kIdleMilliseconds = 30'000;

  // Serves requests on `socket` until it closes or none comes for kIdleMilliseconds; the
  // process's exit status.
  static int serve(int socket, const StepReader& read);
};

}  // namespace kit
