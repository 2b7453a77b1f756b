#include "kit/host/HostOptions.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace kit {

namespace {

constexpr double kMaxScale = 4;

// A finite number making up the whole text.
std::optional<double> number(const char* text) {
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

HostOptions HostOptions::parse(int argc, const char* const* argv) {
  HostOptions options;
  auto fail = [&options](std::string message) {
    if (options.error_.empty()) options.error_ = std::move(message);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i] ? argv[i] : "";
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (argument == "--screenshot") {
      if (!value || !*value) fail("--screenshot needs a file name");
      else options.screenshotPath_ = value;
      ++i;
    } else if (argument == "--after") {
      auto seconds = number(value);
      if (!seconds || *seconds < 0) fail("--after needs a number of seconds, 0 or more");
      else options.afterSeconds_ = *seconds;
      options.afterGiven_ = true;
      ++i;
    } else if (argument == "--scale") {
      auto scale = number(value);
      if (!scale || *scale <= 0 || *scale > kMaxScale) fail("--scale needs a number above 0 and at most 4");
      else options.scale_ = *scale;
      ++i;
    } else if (argument == "--headless") {
      options.headless_ = true;
    } else if (argument == "--headless-once") {
      options.headlessOnce_ = true;
    } else {
      fail("unknown argument: " + std::string(argument));
    }
  }
  if (options.afterGiven_ && !options.screenshotPath_) fail("--after goes with --screenshot");
  return options;
}

std::string HostOptions::usage() {
  return "usage: lanzhi [--scale N] [--screenshot FILE.png [--after SECONDS] | --headless | --headless-once]\n";
}

std::string HostOptions::noDisplayHint() {
  return "No display found (DISPLAY and WAYLAND_DISPLAY are not set), so no window opens.\n"
         "Take a screenshot instead:  lanzhi --screenshot screen.png [--after SECONDS]\n"
         "or run without a window:    lanzhi --headless\n";
}

}  // namespace kit
