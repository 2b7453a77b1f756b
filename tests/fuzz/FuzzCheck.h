#pragma once
// What every fuzz target shares: a property that must hold for any input, checked in every
// build (not only with assertions on), and the input read as text.
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

// Stops the run with the property that broke, so the fuzzer keeps the input that broke it.
#define FUZZ_CHECK(condition)                                                  \
  do {                                                                         \
    if (!(condition)) ::fuzz::propertyBroken(#condition, __FILE__, __LINE__); \
  } while (false)

namespace fuzz {

[[noreturn]] inline void propertyBroken(const char* property, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, property);
  std::abort();
}

// The CPU time this thread has used, in seconds: what a cost budget is measured in, whatever
// else the machine runs.
inline double threadCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Runs `work` and checks the CPU time it took against the budget `allowed` gives for what it
// made. A run over its budget is run once more and fails only if it is over again: a busy
// machine may hold up one run, not two alike.
template <typename Work, typename Allowed>
auto withinCpuBudget(Work work, Allowed allowed, const char* file, int line) {
  std::optional<decltype(work())> result;
  double start = threadCpuSeconds();
  result.emplace(work());
  double spent = threadCpuSeconds() - start;
  if (spent > allowed(*result)) {
    start = threadCpuSeconds();
    result.emplace(work());
    spent = threadCpuSeconds() - start;
  }
  if (spent > allowed(*result)) {
    std::fprintf(stderr, "the work took %.3f s of CPU twice, more than its budget of %.3f s\n", spent, allowed(*result));
    propertyBroken("the work costs no more CPU than its budget", file, line);
  }
  return std::move(*result);
}

inline std::string textOf(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// The input cut at its first line feed: the text before it and the text after it (the whole
// input and nothing when it has none).
struct TwoTexts {
  std::string first;
  std::string second;
  bool split = false;
};

inline TwoTexts splitAtFirstLine(std::string_view input) {
  const std::size_t feed = input.find('\n');
  if (feed == std::string_view::npos) return TwoTexts{std::string(input), {}, false};
  return TwoTexts{std::string(input.substr(0, feed)), std::string(input.substr(feed + 1)), true};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
