#include "kit/foundation/Drive.h"

#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace kit {

namespace {

std::string deviceKey(unsigned major, unsigned minor) {
  return "dev:" + std::to_string(major) + ":" + std::to_string(minor);
}

// The fields of a mountinfo line up to its separator:
// "ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE OPTIONS".
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const auto end = std::min(line.find(' '), line.size());
    fields.push_back(line.substr(0, end));
    line.remove_prefix(std::min(end + 1, line.size()));
  }
  return fields;
}

// A mount point as mountinfo writes it: space, tab, line feed and backslash as octal escapes.
std::string unescaped(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string_view::npos) {
        text += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    text += field[i];
  }
  return text;
}

bool holds(const std::string& point, const std::string& path) {
  if (point == "/") return true;
  return path.compare(0, point.size(), point) == 0 && (path.size() == point.size() || path[point.size()] == '/');
}

template <class Each>
void forEachMount(std::string_view mountinfo, Each each) {
  while (!mountinfo.empty()) {
    const auto end = std::min(mountinfo.find('\n'), mountinfo.size());
    const auto fields = fieldsOf(mountinfo.substr(0, end));
    mountinfo.remove_prefix(std::min(end + 1, mountinfo.size()));
    if (fields.size() < 5) continue;
    std::string_view type;
    for (std::size_t i = 5; i + 1 < fields.size(); ++i) {
      if (fields[i] == "-") {
        type = fields[i + 1];
        break;
      }
    }
    each(fields[2], unescaped(fields[4]), type);
  }
}

}  // namespace

Drive Drive::ofDevice(dev_t device) { return Drive(deviceKey(major(device), minor(device))); }

Drive Drive::ofPath(const std::string& path) { return ofPath(path, mountInfo()); }

Drive Drive::ofPath(const std::string& path, std::string_view mountinfo) {
  std::error_code error;
  std::string absolute = std::filesystem::absolute(path, error).lexically_normal().string();
  if (error) absolute = path;
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  std::string deepest;
  std::string device;
  // The last of equally deep mounts is the one on top.
  forEachMount(mountinfo, [&](std::string_view numbers, const std::string& point, std::string_view) {
    if (holds(point, absolute) && point.size() >= deepest.size()) {
      deepest = point;
      device = std::string(numbers);
    }
  });
  return Drive(device.empty() ? "path:" + absolute : "dev:" + device);
}

Drive Drive::appData() { return Drive("app data"); }

std::string mountInfo() {
  std::ifstream file("/proc/self/mountinfo");
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool isFuseDevice(dev_t device, std::string_view mountinfo) {
  const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
  bool fuse = false;
  forEachMount(mountinfo, [&](std::string_view numbers, const std::string&, std::string_view type) {
    if (numbers == wanted) fuse = type == "fuse" || type == "fuseblk" || type.substr(0, 5) == "fuse.";
  });
  return fuse;
}

}  // namespace kit
