/*
 * Turns the command line into a set of options and builds the texts that explain them. Parsing is
 * one pass over the arguments: each option that takes a value consumes the argument after it, and
 * a problem is recorded in the result rather than thrown, so the pass reaches the end. Checks that
 * depend on several options come after the loop, when their order no longer matters. The help text
 * starts with the usage text, so the synopsis is written once.
 */
#include "kit/host/HostOptions.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace kit {

namespace {

constexpr double kMaxScale = 4;

// A finite number making up the whole text.
std::optional<double> number(const char* text) {
  // Null comes from an option that stands last with no value after it.
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // The end pointer must have reached the terminator: "2x" stops at the x and is refused, and so
  // is "abc", where nothing was read. strtod also accepts "inf" and "nan", which the finite check
  // turns away before any range comparison sees them.
  if (end == text || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

HostOptions HostOptions::parse(int argc, const char* const* argv) {
  HostOptions options;
  // Keeps the first problem only, so a follow-on error never hides its cause. Parsing goes on
  // after it, which lets a later --help still be seen.
  auto fail = [&options](std::string message) {
    if (options.error_.empty()) options.error_ = std::move(message);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i] ? argv[i] : "";
    // Whatever follows counts as the value, even if it looks like an option: "--screenshot
    // --headless" names a file "--headless".
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (argument == "--screenshot") {
      if (!value || !*value) fail("--screenshot needs a file name");
      else options.screenshotPath_ = value;
      // Skipped even when the value was refused, or it would be read again as an argument of its
      // own. With no value left, this just ends the loop.
      ++i;
    } else if (argument == "--after") {
      auto seconds = number(value);
      if (!seconds || *seconds < 0) fail("--after needs a number of seconds, 0 or more");
      else options.afterSeconds_ = *seconds;
      // Set for a refused value too: it records that the option was there, for the check after the
      // loop.
      options.afterGiven_ = true;
      ++i;
    } else if (argument == "--scale") {
      auto scale = number(value);
      // A refused scale leaves the earlier one in place; 4 itself passes, 0 does not.
      if (!scale || *scale <= 0 || *scale > kMaxScale) fail("--scale needs a number above 0 and at most 4");
      else options.scale_ = *scale;
      ++i;
    } else if (argument == "--headless") {
      options.headless_ = true;
    } else if (argument == "--headless-once") {
      options.headlessOnce_ = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help_ = true;
    } else {
      fail("unknown argument: " + std::string(argument));
    }
  }
  // Checked only here because --after may come before --screenshot.
  if (options.afterGiven_ && !options.screenshotPath_) fail("--after goes with --screenshot");
  // Asking for help wins over any mistake beside it, so "--bad --help" ends without an error.
  if (options.help_) options.error_.clear();
  return options;
}

std::string HostOptions::usage() {
  return "usage: lanzhi [--scale N] [--screenshot FILE.png [--after SECONDS] | --headless | --headless-once]\n"
         "       lanzhi --help\n";
}

std::string HostOptions::help(const std::string& defaultServer) {
  return usage() +
         "\n"
         "Runs the app in a desktop window (mouse for the finger, keyboard for typing), or without one.\n"
         "\n"
         "Options:\n"
         "  --screenshot FILE.png  start without a window, run SECONDS on the real clock, write what\n"
         "                         the window shows as a PNG, say where, and exit\n"
         "  --after SECONDS        the time before the screenshot (1 by default; 0 or more)\n"
         "  --scale N              pixels per point, above 0 and at most 4 (2 by default)\n"
         "  --headless             run without a window until stopped (Ctrl-C)\n"
         "  --headless-once        start, run what the launch posted, and exit\n"
         "  --help, -h             print this and exit\n"
         "\n"
         "Settings (an environment variable wins over the settings file, which wins over the default):\n"
         "  LANZHI_API_BASE_URL    the server address (\"api_base_url\" in the settings file;\n"
         "                         " + defaultServer + " by default)\n"
         "  LANZHI_DATA_DIR        the data folder: saved defaults, session and settings file\n"
         "                         (~/.local/share/lanzhi by default)\n"
         "  LANZHI_SETTINGS        the settings file, a JSON object of the outside services' keys and\n"
         "                         addresses, kept at mode 0600 (settings.json in the data folder)\n"
         "  LANZHI_ASSETS          the folder of the app's pictures (assets beside the program)\n"
         "  LANZHI_PICTURES        the photo library: the folder the photo picker shows and saved\n"
         "                         pictures go under (your Pictures folder by default)\n"
         "  LANZHI_CAMERA_PICTURE  a PNG or JPEG file the camera shows, so its code can be scanned\n"
         "                         (no camera by default)\n"
         "  DISPLAY, WAYLAND_DISPLAY  the display a window opens on\n"
         "  LANZHI_REPORT_END      when set, the time from the end being asked (a signal, the window\n"
         "                         closed) to the end, and the main thread's work and wait in it,\n"
         "                         said on the error output\n"
         "\n"
         "./scripts/run.sh builds and runs the app, against the sample server when no server address\n"
         "is set; ./scripts/screens.sh draws every screen into pictures and contact sheets.\n";
}

std::string HostOptions::noDisplayHint(const std::string& launcher) {
  // Only the exact name "run.sh" matches; a launcher given with its path gets the plain program
  // name.
  const std::string command = launcher == "run.sh" ? "./scripts/run.sh" : "lanzhi";
  return "No display found (DISPLAY and WAYLAND_DISPLAY are not set), so no window opens.\n"
         "Take a screenshot instead:   " + command + " --screenshot screen.png [--after SECONDS]\n"
         "or run without a window:     " + command + " --headless\n"
         "Pictures of every screen:    ./scripts/screens.sh\n";
}

}  // namespace kit
