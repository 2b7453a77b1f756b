#include "kit/media/PictureMemory.h"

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

std::optional<std::uint64_t> PictureMemory::add(const std::uint8_t* pixels, int rowBytes, int height) {
  if (fd_ < 0 || rowBytes < 0 || height < 0) return std::nullopt;
  const std::size_t bytes = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height);
  if (bytes > size_ - used_) return std::nullopt;
  const std::size_t offset = used_;
  std::size_t written = 0;
  while (written < bytes) {
    const ssize_t now = ::pwrite(fd_, pixels + written, bytes - written, static_cast<off_t>(offset + written));
    if (now < 0 && errno == EINTR) continue;
    if (now <= 0) return std::nullopt;
    written += static_cast<std::size_t>(now);
  }
  used_ += bytes;
  return offset;
}

int PictureMemory::seal() {
  if (fd_ >= 0) ::fcntl(fd_, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
  return fd_;
}

}  // namespace kit
