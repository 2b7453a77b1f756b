#pragma once
// The program's command line:
//
//   lanzhi                                     a desktop window when there is a display
//   lanzhi --screenshot FILE.png [--after S]   headless: run S seconds (1 by default) on the
//                                              real clock, write the window as PNG, exit
//   lanzhi --scale N                           pixels per point (the main screen's, 2)
//   lanzhi --headless                          run without a window until stopped
//   lanzhi --headless-once                     start, run what the launch posted, exit
//   lanzhi --help                              what the program takes, then exit
#include <optional>
#include <string>

namespace kit {

class HostOptions {
 public:
  static constexpr double kDefaultAfterSeconds = 1.0;

  // Reads the arguments; anything not understood leaves a message in error().
  static HostOptions parse(int argc, const char* const* argv);
  static std::string usage();
  // The usage, every option, and the settings and environment variables that matter;
  // `defaultServer` is the server address used when none is set.
  static std::string help(const std::string& defaultServer);
  // What the program says when started for a window without a display. `launcher` is the
  // command that started it ("run.sh" for ./scripts/run.sh, else empty), named in the hint.
  static std::string noDisplayHint(const std::string& launcher = "");

  const std::optional<std::string>& screenshotPath() const { return screenshotPath_; }
  double afterSeconds() const { return afterSeconds_; }
  // 0: the main screen's scale.
  double scale() const { return scale_; }
  bool headless() const { return headless_; }
  bool headlessOnce() const { return headlessOnce_; }
  // --help: print help() and exit, whatever else was given.
  bool helpWanted() const { return help_; }
  const std::string& error() const { return error_; }
  bool ok() const { return error_.empty(); }

 private:
  std::optional<std::string> screenshotPath_;
  double afterSeconds_ = kDefaultAfterSeconds;
  double scale_ = 0;
  bool headless_ = false;
  bool headlessOnce_ = false;
  bool help_ = false;
  bool afterGiven_ = false;
  std::string error_;
};

}  // namespace kit
