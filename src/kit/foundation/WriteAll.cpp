/*
 * Calls write or pwrite on the rest of a buffer until the count of written bytes reaches its size.
 */
#include "kit/foundation/WriteAll.h"

#include <unistd.h>

#include <cerrno>

namespace kit {

bool writeAll(int fd, const void* data, std::size_t size, std::optional<std::uint64_t> offset) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t written = 0;
  while (written < size) {
    const ssize_t now = offset ? ::pwrite(fd, bytes + written, size - written, static_cast<off_t>(*offset + written))
                               : ::write(fd, bytes + written, size - written);
    if (now < 0 && errno == EINTR) continue;
    // A zero return sets no errno, so without this the caller would read a stale reason.
    if (now == 0) errno = EIO;
    if (now <= 0) return false;
    written += static_cast<std::size_t>(now);
  }
  return true;
}

}  // namespace kit
