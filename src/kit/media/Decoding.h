#pragma once
// What the picture decoders are asked and what they answer: the largest picture a caller
// takes (judged on the size the library itself read from the file's header, before anything
// is decoded), whether a smaller decode will do, and a token that stops the decode early; the
// picture, or why there is none.
#include "kit/media/Image.h"

#include <cstddef>
#include <limits>
#include <stop_token>

namespace kit {

// The most pixels any decoded picture may have (a downloaded one, a page's, a file's).
inline constexpr std::size_t kMaxDecodedPixels = 64u * 1024u * 1024u;

struct DecodeRequest {
  // Largest width and height, and largest width x height.
  int maxSide = std::numeric_limits<int>::max();
  std::size_t maxPixels = kMaxDecodedPixels;
  // A JPEG may be decoded at 1/2, 1/4 or 1/8 of its size while its shorter side keeps at
  // least this many pixels; 0 for the full size.
  int atLeastSide = 0;
  std::stop_token stop;
};

enum class DecodeRefusal {
  None,
  Damaged,        // not a whole, readable picture of a kind the decoders read
  TooManyPixels,  // its header names more than the request allows
  TooCostly,      // reading it would take more time or memory than any picture may
  Stopped,        // the request's token asked for a stop
};

struct DecodeOutcome {
  ImagePtr image;
  DecodeRefusal refusal = DecodeRefusal::Damaged;
};

}  // namespace kit
