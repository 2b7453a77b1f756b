#pragma once
// A picture file as a folder's listing saw it: where it is, the drive its reads take turns on (so
// a stalled filesystem holds back only its own files), and what tells one version of it from
// another (its size and time of change: with the path, what a made thumbnail is kept under).
#include "kit/foundation/Drive.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace kit {

struct PhotoFile {
  std::string name;  // as the folder lists it
  std::string path;
  std::uint64_t device = 0;
  std::uint64_t size = 0;
  // The time of the file's last change (st_ctim), in nanoseconds: unlike the time of
  // modification it cannot be set back, so a file rewritten in place never passes for the old.
  std::int64_t changed = 0;

  // What a file looked up with stat() is.
  static PhotoFile of(std::string name, std::string path, const struct stat& status) {
    PhotoFile file;
    file.name = std::move(name);
    file.path = std::move(path);
    file.device = static_cast<std::uint64_t>(status.st_dev);
    file.size = static_cast<std::uint64_t>(status.st_size);
    file.changed = static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return file;
  }

  // The drive its reads take turns on.
  Drive drive() const { return Drive::ofDevice(static_cast<dev_t>(device)); }
  // This version of the file: another size or time of change is another picture.
  std::string version() const { return path + '\n' + std::to_string(size) + '\n' + std::to_string(changed); }
};

}  // namespace kit
