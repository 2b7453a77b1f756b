#include "kit/media/module/CodeReaderService.h"

#include "kit/foundation/MemoryPages.h"
#include "kit/media/PictureMemory.h"

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

// A request's memory as the steps read it: mapped whole at once, far cheaper than a fault for
// each page read. In a process kept after a request, one of up to kCopiedAtMost is read into
// memory the process keeps from one request to the next instead: mapping it anew for each
// request costs the kernel a change to the page tables for every page, twice, which a virtual
// machine makes dear, while the copy's pages stay in place. (A new process would make that
// memory first, dearer than the mapping; most are killed before a second request.)
class RequestMemory {
 public:
  static constexpr std::size_t kCopiedAtMost = std::size_t{32} << 20;

  // Nothing is read from a memory not sealed: what it holds could change while it is read, or
  // shrink under a mapping of it.
  RequestMemory(int fd, bool keptProcess) {
    struct stat about {};
    if (!PictureMemory::isSealed(fd) || ::fstat(fd, &about) != 0 || about.st_size <= 0) return;
    const auto size = static_cast<std::size_t>(about.st_size);
    if (keptProcess && size <= kCopiedAtMost) {
      if (copied(fd, size)) bytes_ = kept().bytes.get();
    } else if (void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0); mapped != MAP_FAILED) {
      bytes_ = static_cast<const unsigned char*>(mapped);
      mapped_ = true;
    }
    if (bytes_ != nullptr) size_ = size;
  }
  ~RequestMemory() {
    if (mapped_) ::munmap(const_cast<unsigned char*>(bytes_), size_);
  }
  RequestMemory(const RequestMemory&) = delete;
  RequestMemory& operator=(const RequestMemory&) = delete;

  const unsigned char* bytes() const { return bytes_; }  // null when it could not be read
  std::size_t size() const { return size_; }

 private:
  struct Kept {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size = 0;
  };
  static Kept& kept() {
    static Kept memory;
    return memory;
  }
  static bool copied(int fd, std::size_t size) {
    auto& memory = kept();
    if (memory.size < size) {
      memory.bytes.reset();
      memory.bytes = std::make_unique_for_overwrite<unsigned char[]>(size);
      memory.size = size;
      MemoryPages::prepare(memory.bytes.get(), size);
    }
    std::size_t done = 0;
    while (done < size) {
      const ssize_t now = ::pread(fd, memory.bytes.get() + done, size - done, static_cast<off_t>(done));
      if (now < 0 && errno == EINTR) continue;
      if (now <= 0) return false;
      done += static_cast<std::size_t>(now);
    }
    return true;
  }

  const unsigned char* bytes_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
};

bool fitsIn(std::size_t size, const CodeReaderMessages::Step& step) {
  const std::uint64_t bytes = step.bytesRead();
  return bytes > 0 && step.offset <= size && bytes <= size - step.offset;
}

// Answers every step of one request; false once the program that asked is gone.
bool answer(int socket, const CodeReaderMessages::Received& received, bool keptProcess, const CpuLimit& limit,
            const CodeReaderService::StepReader& read) {
  limit.set(received.request.cpuLimitNanoseconds);
  const RequestMemory memory(received.memory, keptProcess);
  bool going = true;
  for (const auto& step : received.request.steps) {
    std::vector<CodeReaderMessages::Code> codes;
    if (memory.bytes() && fitsIn(memory.size(), step)) codes = read(memory.bytes(), memory.size(), step);
    going = CodeReaderMessages::sendAnswer(socket, codes);
    if (!going) break;
  }
  limit.set(-1);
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

// Ends this process as soon as the program that asked has closed its end of the socket, as
// its end does however it comes (a kill too), even while a step runs and looks at nothing.
void endWithTheProgram(int socket) {
  std::thread([socket] {
    pollfd program{socket, POLLRDHUP, 0};
    int ready = 0;
    while ((ready = ::poll(&program, 1, -1)) < 0 && errno == EINTR) {
    }
    // At once, the other threads with it: no exit handler runs (a sanitizer's waits a second).
    if (ready > 0) ::syscall(SYS_exit_group, 0);
  }).detach();
}

}  // namespace

int CodeReaderService::serve(int socket, const StepReader& read) {
  const CpuLimit limit;
  if (!limit.made()) {
    std::fprintf(stderr, "lanzhi: the code reader has no timer on its processor time\n");
    return 1;
  }
  endWithTheProgram(socket);
  for (bool kept = false; requestComes(socket); kept = true) {
    const auto received = CodeReaderMessages::receiveRequest(socket);
    if (!received) break;
    const bool going = answer(socket, *received, kept, limit, read);
    ::close(received->memory);
    if (!going) break;
  }
  return 0;
}

}  // namespace kit
