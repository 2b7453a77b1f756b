#pragma once
// Pictures handed to another process of this program: a memory file, written once and sealed,
// which the process maps as it is. Each picture is kept with its rows next to one another.
#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kit {

class PictureMemory {
 public:
  // Room for `bytes` in all; invalid if the system gives no memory file.
  explicit PictureMemory(std::size_t bytes);
  ~PictureMemory();
  PictureMemory(const PictureMemory&) = delete;
  PictureMemory& operator=(const PictureMemory&) = delete;

  bool valid() const { return fd_ >= 0; }
  // Adds `height` rows of `rowBytes` bytes from `pixels`; the offset they begin at, or nothing
  // when they do not fit or cannot be written.
  std::optional<std::uint64_t> add(const std::uint8_t* pixels, int rowBytes, int height);
  // Room for `bytes`, written later by write(): the offset it begins at, or nothing when it does
  // not fit.
  std::optional<std::uint64_t> take(std::size_t bytes);
  // Writes `bytes` from `data` at `offset`, within what was taken; false when it cannot.
  bool write(std::uint64_t offset, const std::uint8_t* data, std::size_t bytes);
  // No more is added: the file can no longer be written, grown or shrunk, so what the other
  // process maps stays as it was handed over. Its descriptor, to hand over, or -1 when it could
  // not be sealed.
  int seal();

  // Whether the memory file `fd` is sealed as seal() seals it: what a process that maps it
  // reads stays as it was handed over.
  static bool isSealed(int fd) {
    const int seals = ::fcntl(fd, F_GET_SEALS);
    return seals >= 0 && (seals & kSeals) == kSeals;
  }

 private:
  static constexpr int kSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;

  int fd_ = -1;
  std::size_t size_ = 0;
  std::size_t used_ = 0;
};

}  // namespace kit
