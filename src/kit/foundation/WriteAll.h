#pragma once
// The one loop that writes a whole buffer to a file.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kit {

// Writes all `size` bytes at `data` to the file `fd`: at `offset` when one is given (the file's
// position stays where it was), else at its position. A write cut short goes on from where it
// stopped. Answers false, errno saying why, when a write fails or takes nothing (EIO).
bool writeAll(int fd, const void* data, std::size_t size, std::optional<std::uint64_t> offset = std::nullopt);

}  // namespace kit
