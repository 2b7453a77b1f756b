#include "kit/foundation/Drive.h"

#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kit {

namespace {

// "MAJOR:MINOR", as mountinfo writes a device's numbers.
std::string numbersOf(dev_t device) { return std::to_string(major(device)) + ":" + std::to_string(minor(device)); }

// A mount point as mountinfo writes it: space, tab, line feed and backslash as octal escapes.
std::string unescaped(const std::string& field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const bool escape = field[i] == '\\' && i + 3 < field.size() &&
                        field.find_first_not_of("01234567", i + 1) >= i + 4;
    text += escape ? static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8)) : field[i];
    if (escape) i += 3;
  }
  return text;
}

bool holds(const std::string& point, const std::string& path) {
  if (point == "/") return true;
  return path.compare(0, point.size(), point) == 0 && (path.size() == point.size() || path[point.size()] == '/');
}

// Each mount as "ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE OPTIONS".
template <class Each>
void forEachMount(std::string_view mountinfo, Each each) {
  std::istringstream lines{std::string(mountinfo)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string skipped;
    std::string numbers;
    std::string point;
    std::string type;
    fields >> skipped >> skipped >> numbers >> skipped >> point;
    while (fields >> skipped && skipped != "-") {
    }
    fields >> type;
    if (!point.empty()) each(numbers, unescaped(point), type);
  }
}

}  // namespace

Drive Drive::ofDevice(dev_t device) { return Drive("dev:" + numbersOf(device)); }

Drive Drive::ofPath(const std::string& path) { return ofPath(path, mountInfo()); }

Drive Drive::ofPath(const std::string& path, std::string_view mountinfo) {
  std::error_code error;
  std::string absolute = std::filesystem::absolute(path, error).lexically_normal().string();
  if (error) absolute = path;
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  std::string deepest;
  std::string device;
  // The last of equally deep mounts is the one on top.
  forEachMount(mountinfo, [&](const std::string& numbers, const std::string& point, const std::string&) {
    if (holds(point, absolute) && point.size() >= deepest.size()) {
      deepest = point;
      device = numbers;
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
  const std::string wanted = numbersOf(device);
  bool fuse = false;
  forEachMount(mountinfo, [&](const std::string& numbers, const std::string&, const std::string& type) {
    if (numbers == wanted) fuse = type == "fuse" || type == "fuseblk" || type.rfind("fuse.", 0) == 0;
  });
  return fuse;
}

}  // namespace kit
