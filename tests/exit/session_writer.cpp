// Changes the session as the app does, on its main loop, its writes going off the loop as the
// app's do, and says each change once it is made ("N T": the change N was made at T, in
// nanoseconds of the monotonic clock), for a test that kills it at some moment and reads what the
// disk holds.
//   lanzhi-session-writer FILE
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"

#include <time.h>

#include <cstdint>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lanzhi-session-writer FILE\n");
    return 2;
  }
  kit::UserDefaults defaults(argv[1]);
  for (long change = 1;; ++change) {
    defaults.setObject("change", kit::Json(change));
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%ld %lld\n", change, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    kit::RunLoop::main().runOnce(0.01);
  }
}
