#include "kit/media/PictureMemory.h"

#include "kit/foundation/WriteAll.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace kit {

PictureMemory::PictureMemory(std::size_t bytes) : size_(bytes) {
  fd_ = ::memfd_create("lanzhi-pictures", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(bytes)) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

PictureMemory::~PictureMemory() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::uint64_t> PictureMemory::take(std::size_t bytes) {
  if (fd_ < 0 || bytes > size_ - used_) return std::nullopt;
  const std::size_t offset = used_;
  used_ += bytes;
  return offset;
}

bool PictureMemory::write(std::uint64_t offset, const std::uint8_t* data, std::size_t bytes) {
  // Written through the file, not a mapping of it: the pages go to the file without a change
  // to this program's page tables, which costs dearly in a virtual machine.
  if (fd_ < 0 || offset > used_ || bytes > used_ - offset) return false;
  return writeAll(fd_, data, bytes, offset);
}

std::optional<std::uint64_t> PictureMemory::add(const std::uint8_t* pixels, int rowBytes, int height) {
  if (rowBytes < 0 || height < 0) return std::nullopt;
  const std::size_t bytes = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height);
  const auto offset = take(bytes);
  if (!offset || !write(*offset, pixels, bytes)) return std::nullopt;
  return offset;
}

// Sealed already (by an earlier call) is sealed.
int PictureMemory::seal() {
  if (fd_ < 0 || (::fcntl(fd_, F_ADD_SEALS, kSeals) != 0 && !isSealed(fd_))) return -1;
  return fd_;
}

}  // namespace kit
