#pragma once
// Pictures handed to another process of this program: a memory file, written once and sealed,
// which the process maps as it is. Each picture is kept with its rows next to one another.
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
  // process maps stays as it was handed over. Its descriptor, to hand over.
  int seal();

 private:
  int fd_ = -1;
  std::size_t size_ = 0;
  std::size_t used_ = 0;
};

}  // namespace kit
