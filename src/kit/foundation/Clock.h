#pragma once
// The one source of time. Real by default; tests switch to a manual clock and move it on
// through RunLoop::advance, so a 60-second countdown runs in microseconds.

namespace kit {

class Clock {
 public:
  // Seconds since 1970-01-01 UTC, with fractions.
  static double now();

  static bool isManual();
  // Switches to a manual clock standing at `start` (default: 2026-01-01 00:00:00 UTC).
  static void useManual(double start = 1767225600.0);
  static void useReal();
  // Sets the manual clock; RunLoop::advance is the usual way, as it also fires timers.
  static void setManualTime(double seconds);

  // Monotonic seconds for the loop's own deadlines (network time-outs of libraries, polls);
  // never manual.
  static double monotonic();
};

}  // namespace kit
