#pragma once
// Time zones for dates shown and read as wall-clock texts: the phone's own zone (what the C
// library takes from TZ or /etc/localtime) or a zone of the time-zone database by name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class TimeZone {
 public:
  // The phone's zone, as it stands when asked (a changed TZ is honoured).
  static TimeZone local();
  // A zone of the database ("Asia/Shanghai", "UTC", ...), read from $TZDIR or
  // /usr/share/zoneinfo. "UTC" and "Asia/Shanghai" answer even without the database
  // (Shanghai as +08:00, its offset since 1991). Unknown or unsafe names answer nothing.
  static std::optional<TimeZone> named(std::string_view name);
  // "Asia/Shanghai", the zone the server's own texts are written in.
  static const TimeZone& shanghai();
  static TimeZone fixed(int secondsEastOfUtc);

  const std::string& name() const { return name_; }
  // Seconds east of UTC in effect at `utcSeconds`.
  int offsetAt(std::int64_t utcSeconds) const;
  // The instant at which the zone's clocks show `wallSeconds` (seconds since 1970-01-01
  // 00:00 of the wall clock). A time shown twice (clocks put back) answers the earlier
  // instant; a time skipped (clocks put forward) is read with the offset before the skip.
  std::int64_t utcFromWall(std::int64_t wallSeconds) const;

 private:
  enum class Kind { Local, Table };
  struct Transition {
    std::int64_t at;
    int offset;
  };

  TimeZone(Kind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
  static std::optional<TimeZone> fromDatabase(const std::string& name);

  Kind kind_;
  std::string name_;
  int initialOffset_ = 0;                 // before the first transition
  std::vector<Transition> transitions_;   // ascending
};

}  // namespace kit
