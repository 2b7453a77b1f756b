#pragma once
// What the picture decoders are asked and what they answer: the largest picture a caller
// takes (judged on the size the library itself read from the file's header, before anything
// is decoded), whether a smaller decode will do, and what the decode may spend (a token that
// stops it early, and a budget of CPU time); the picture, or why there is none.
#include "kit/foundation/WorkBudget.h"
#include "kit/media/Image.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stop_token>

namespace kit {

// The most pixels any decoded picture may have (a downloaded one, a page's, a file's).
inline constexpr std::size_t kMaxDecodedPixels = 64u * 1024u * 1024u;

// A sanitized build (the tests' and the fuzzing engine's, where our code checks every memory
// access and counts every branch) does the same work several times slower than the Release
// program; its budgets are this many times the Release program's, which the README promises.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LANZHI_SANITIZED_BUILD 1
#endif
#endif
#if !defined(LANZHI_SANITIZED_BUILD) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
#define LANZHI_SANITIZED_BUILD 1
#endif
#ifdef LANZHI_SANITIZED_BUILD
inline constexpr int kBuildSlowdown = 3;
#else
inline constexpr int kBuildSlowdown = 1;
#endif

// The CPU time any road that decodes a picture (a file read whole or as a thumbnail with its
// scaling down, a download, a cached or a page picture) may spend: a base for any file, and so
// much for each pixel its header names, counted from the decode's beginning (a file's bytes
// are all in by then). Sound files cost a third of it or less in a Release build (a dense
// progressive photo of 8000 x 8000 pixels and 38 MB about 31 ns a pixel, a 16-bit interlaced
// PNG about 25). In the sanitized fuzzing build the costliest, that PNG's thumbnail (decoded,
// then scaled down), takes 103 to 134 ns a pixel on a busy machine, more than the Release
// budget: there the budget is kBuildSlowdown times as large. The budget is looked at every
// millisecond or so of work, so a read ends within a few milliseconds of its limit; the base
// keeps 10 ms of the README's 0.25 s for that.
inline constexpr std::chrono::nanoseconds kDecodeBudgetBase = std::chrono::milliseconds(240) * kBuildSlowdown;
inline constexpr std::chrono::nanoseconds kDecodeBudgetPerPixel{100 * kBuildSlowdown};

constexpr std::chrono::nanoseconds decodeBudget(std::uint64_t pixels) {
  return kDecodeBudgetBase + kDecodeBudgetPerPixel * static_cast<std::int64_t>(pixels);
}

struct DecodeRequest {
  // Largest width and height, and largest width x height.
  int maxSide = std::numeric_limits<int>::max();
  std::size_t maxPixels = kMaxDecodedPixels;
  // A JPEG may be decoded at 1/2, 1/4 or 1/8 of its size while its shorter side keeps at
  // least this many pixels; 0 for the full size.
  int atLeastSide = 0;
  std::stop_token stop;
  // The CPU time the decode may spend (see decodeBudget), by the pixels the header names.
  std::chrono::nanoseconds budgetBase = kDecodeBudgetBase;
  std::chrono::nanoseconds budgetPerPixel = kDecodeBudgetPerPixel;
  std::chrono::nanoseconds budgetFor(std::uint64_t pixels) const {
    return budgetBase + budgetPerPixel * static_cast<std::int64_t>(pixels);
  }
  // The road's budget, when it has one of its own (made as the decode begins, and used after
  // it for its scaling): the decoder sets its limit to decodeBudget of the
  // pixels the header names (budgetFor), and ignores `stop` for the budget's token. Without one the
  // decoder makes its own of `stop`.
  WorkBudget* budget = nullptr;
};

enum class DecodeRefusal {
  None,
  Damaged,        // not a whole, readable picture of a kind the decoders read
  TooManyPixels,  // its header names more than the request allows
  TooCostly,      // reading it would take more time or memory than any picture may
  Stopped,        // the request's token asked for a stop
  Unavailable,    // the decoding library could not be set up (out of memory)
  Unsupported,    // a sound file of a kind the installed library cannot read (12-bit samples)
};

// Why a budget ended a decode: Stopped or TooCostly (None while it goes on).
inline DecodeRefusal refusalOf(WorkBudget::Verdict verdict) {
  switch (verdict) {
    case WorkBudget::Verdict::Go: return DecodeRefusal::None;
    case WorkBudget::Verdict::Stopped: return DecodeRefusal::Stopped;
    case WorkBudget::Verdict::Spent: return DecodeRefusal::TooCostly;
  }
  return DecodeRefusal::None;
}

struct DecodeOutcome {
  ImagePtr image;
  DecodeRefusal refusal = DecodeRefusal::Damaged;
  // The size the file's header names, once the library read it (a JPEG decoded at a reduced
  // size is smaller); 0 x 0 before.
  int sourceWidth = 0;
  int sourceHeight = 0;
};

}  // namespace kit
