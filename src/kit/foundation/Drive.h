#pragma once
// The drive a file lies on: the filesystem that answers its calls, links followed, named by its
// device numbers as the kernel gives them ("dev:MAJOR:MINOR", a file's st_dev). Calls that may
// wait on a drive take turns on it (DriveCalls), so one drive's stall takes nothing another
// needs. The key is the one name of a drive, whatever found it: a file's stat(), a folder held
// open, or a path looked up without waiting (ofPath).
#include <sys/types.h>

#include <string>
#include <string_view>

namespace kit {

class Drive {
 public:
  // No drive: the lane of work that waits on none (computing).
  Drive() = default;
  // The drive of a file looked at with stat() or fstat() (its st_dev).
  static Drive ofDevice(dev_t device);
  // The drive `path` reaches, found without waiting on any drive that may hang, so the main loop
  // may ask it. Its names are looked up (lstat, readlink) only on filesystems that answer from
  // memory or a local disk (ext4, xfs, btrfs, tmpfs, overlay, ...), as the kernel's list of
  // mounts (`mountinfo`) gives their kinds: the drive is the device the last of those lookups saw
  // (as the files' own stat() will), or, past a mount point (never looked at: that would ask its
  // drive), the deepest mount above the path so followed. Nothing on a FUSE or network filesystem
  // is asked: a link there, like a path past a name that does not exist, is taken as written. A
  // path on no mount of the list, looked at nowhere, is on the unknown drive, dev:0:0.
  static Drive ofPath(const std::string& path);
  static Drive ofPath(const std::string& path, std::string_view mountinfo);
  // The drive of the app's data folder (DataFolder::path()), as ofPath finds it.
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
