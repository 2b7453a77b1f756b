#include "kit/media/module/CodeReaderService.h"

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace kit {

namespace {

// A timer on this process's processor time that kills it.
class CpuLimit {
 public:
  CpuLimit() {
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGKILL;
    made_ = ::timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer_) == 0;
  }
  bool made() const { return made_; }
  // Kills the process once it has used `nanoseconds` more (never if negative).
  void set(std::int64_t nanoseconds) const {
    itimerspec when{};
    if (nanoseconds >= 0) {
      const std::int64_t limit = nanoseconds > 0 ? nanoseconds : 1;
      when.it_value.tv_sec = static_cast<time_t>(limit / 1'000'000'000);
      when.it_value.tv_nsec = static_cast<long>(limit % 1'000'000'000);
    }
    ::timer_settime(timer_, 0, &when, nullptr);
  }

 private:
  timer_t timer_{};
  bool made_ = false;
};

bool fitsIn(std::size_t size, const CodeReaderMessages::Step& step) {
  const std::uint64_t bytes = step.bytesRead();
  return bytes > 0 && step.offset <= size && bytes <= size - step.offset;
}

// Answers every step of one request; false once the program that asked is gone.
bool answer(int socket, const CodeReaderMessages::Received& received, const CpuLimit& limit,
            const CodeReaderService::StepReader& read) {
  struct stat about {};
  const bool sized = ::fstat(received.memory, &about) == 0 && about.st_size > 0;
  const auto size = sized ? static_cast<std::size_t>(about.st_size) : 0;
  // Taken whole at once: far cheaper than a fault for each page read.
  void* memory = sized ? ::mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, received.memory, 0) : MAP_FAILED;
  limit.set(received.request.cpuLimitNanoseconds);
  bool going = true;
  for (const auto& step : received.request.steps) {
    std::vector<CodeReaderMessages::Code> codes;
    if (memory != MAP_FAILED && fitsIn(size, step)) codes = read(static_cast<const unsigned char*>(memory), size, step);
    going = CodeReaderMessages::sendAnswer(socket, codes);
    if (!going) break;
  }
  limit.set(-1);
  if (memory != MAP_FAILED) ::munmap(memory, size);
  return going;
}

bool requestComes(int socket) {
  pollfd waiting{socket, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&waiting, 1, CodeReaderService::kIdleMilliseconds);
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

}  // namespace

int CodeReaderService::serve(int socket, const StepReader& read) {
  const CpuLimit limit;
  if (!limit.made()) {
    std::fprintf(stderr, "lanzhi: the code reader has no timer on its processor time\n");
    return 1;
  }
  while (requestComes(socket)) {
    const auto received = CodeReaderMessages::receiveRequest(socket);
    if (!received) break;
    const bool going = answer(socket, *received, limit, read);
    ::close(received->memory);
    if (!going) break;
  }
  return 0;
}

}  // namespace kit
