#pragma once
// A stand-in for the reads of bounded reads that takes a turn's pieces one after another, each
// as read() would take it, until one comes short (the rest then bring nothing, as the reader
// looks no further).
#include "kit/foundation/Folders.h"

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <span>
#include <utility>

namespace lz::test {

using OneRead = std::function<ssize_t(int fd, void* into, std::size_t most, off_t at, bool direct)>;

inline kit::folders::ReadCallForTesting::ReadCall readsInOrder(OneRead read) {
  return [read = std::move(read)](int fd, std::span<kit::folders::ReadPiece> pieces, bool direct) {
    for (auto& piece : pieces) {
      piece.got = read(fd, piece.into, piece.most, piece.at, direct);
      if (piece.got < 0 || static_cast<std::size_t>(piece.got) < piece.most) return;
    }
  };
}

}  // namespace lz::test
