#pragma once
// The drive a file lies on: the filesystem (st_dev) that answers its calls, named by the device
// number as the kernel gives it ("dev:MAJOR:MINOR"). Calls that may wait on a drive take turns on
// it (DriveCalls), so one drive's stall takes nothing another needs. The app's own data folder
// (the session's settings, the image cache, the documents) is a lane of its own, whatever drive
// holds it, so the session is written whatever the user's drives do.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace kit {

class Drive {
 public:
  // No drive: the lane of work that waits on none (computing).
  Drive() = default;
  // The drive of a file looked at with stat() (its st_dev).
  static Drive ofDevice(dev_t device);
  // The drive that holds `path` as the kernel's list of mounts says (the deepest mount point
  // above it), never asking the drive, which may hang. A path through a link to another drive
  // counts as the link's.
  static Drive ofPath(const std::string& path);
  static Drive ofPath(const std::string& path, std::string_view mountinfo);
  // The app's own data folder.
  static Drive appData();

  const std::string& key() const { return key_; }
  bool operator==(const Drive&) const = default;

 private:
  explicit Drive(std::string key) : key_(std::move(key)) {}
  std::string key_;
};

// The kernel's list of this process's mounts (/proc/self/mountinfo), which never waits on a drive.
std::string mountInfo();
// Whether the device `device` is a FUSE filesystem's as `mountinfo` lists it.
bool isFuseDevice(dev_t device, std::string_view mountinfo);

}  // namespace kit
