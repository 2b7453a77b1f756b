/*
 * Converts between UTC seconds and wall-clock seconds, using either the C library's local zone or
 * a table of transitions. A named zone is looked up in the database first and in a small built-in
 * list when that gives nothing. Zone files are parsed through a bounds-checked reader, and a file
 * that breaks the rules is refused as a whole. offsetAt is the one place that finds an offset;
 * utcFromWall tries several of its answers and keeps one that proves consistent.
 */
#include "kit/foundation/TimeZone.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

namespace kit {

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::size_t kMaxZoneFileSize = 1 << 20;

// Zones that answer without the database, by their offset.
struct BuiltInZone {
  std::string_view name;
  int offset;
};
constexpr std::array<BuiltInZone, 4> kBuiltIn = {{
    {"UTC", 0},
    {"Etc/UTC", 0},
    {"GMT", 0},
    {"Asia/Shanghai", 8 * 3600},
}};

// Database names are relative paths of letters, digits and "/_+-"; no "." or ".." parts.
bool isSafeZoneName(std::string_view name) {
  // The name is appended to the directory as a path, so it may not be absolute. The dot is missing
  // from the allowed characters, which is what rules out "..".
  if (name.empty() || name.size() > 128 || name.front() == '/' || name.back() == '/') return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
              c == '_' || c == '+' || c == '-';
    if (!ok) return false;
  }
  return name.find("//") == std::string_view::npos;
}

std::string zoneDirectory() {
  const char* dir = std::getenv("TZDIR");
  // An empty TZDIR counts as unset.
  return (dir && *dir) ? dir : "/usr/share/zoneinfo";
}

// Reads big-endian integers from the body of a zone file, refusing to run past its end.
class ZoneFileReader {
 public:
  // Keeps a reference, so `bytes` must outlive the reader and the views that take() returns.
  explicit ZoneFileReader(const std::string& bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  std::size_t position() const { return at_; }
  void skip(std::size_t n) { need(n) ? void(at_ += n) : void(); }
  std::uint8_t u8() { return need(1) ? static_cast<std::uint8_t>(bytes_[at_++]) : 0; }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | u8();
    return v;
  }
  std::int64_t i64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | u8();
    return static_cast<std::int64_t>(v);
  }
  std::string_view take(std::size_t n) {
    if (!need(n)) return {};
    std::string_view v(bytes_.data() + at_, n);
    at_ += n;
    return v;
  }

 private:
  bool need(std::size_t n) {
    // The first overrun makes every later read fail too, giving zeros or empty views, so a caller
    // can read a whole block and ask ok() once. `at_` never passes the size, so the subtraction
    // cannot wrap.
    if (ok_ && n <= bytes_.size() - at_) return true;
    ok_ = false;
    return false;
  }
  const std::string& bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

struct ZoneHeader {
  char version = 0;
  std::uint32_t isutcnt = 0, isstdcnt = 0, leapcnt = 0, timecnt = 0, typecnt = 0, charcnt = 0;
};

std::optional<ZoneHeader> readHeader(ZoneFileReader& in) {
  if (in.take(4) != "TZif") return std::nullopt;
  ZoneHeader h;
  h.version = static_cast<char>(in.u8());
  // The format leaves these fifteen bytes unused.
  in.skip(15);
  h.isutcnt = in.u32();
  h.isstdcnt = in.u32();
  h.leapcnt = in.u32();
  h.timecnt = in.u32();
  h.typecnt = in.u32();
  h.charcnt = in.u32();
  // Keeps the tables sized from these counts small even for a damaged file. At least one type is
  // needed for the initial offset, and transitions name their type in one byte, so more than 256
  // could not be reached.
  if (!in.ok() || h.typecnt == 0 || h.typecnt > 256 || h.timecnt > 100000) return std::nullopt;
  return h;
}

// Only the times and the leap-second records depend on `timeSize`. With 2 transitions, 2 types, 8
// name characters and 4-byte times it is 8 + 2 + 12 + 8 = 30 bytes.
std::size_t dataBlockSize(const ZoneHeader& h, std::size_t timeSize) {
  return h.timecnt * timeSize + h.timecnt + h.typecnt * 6 + h.charcnt + h.leapcnt * (timeSize + 4) +
         h.isstdcnt + h.isutcnt;
}

}  // namespace

TimeZone TimeZone::local() {
  ::tzset();  // take TZ as it is now
  return TimeZone(Kind::Local, "local");
}

TimeZone TimeZone::fixed(int secondsEastOfUtc) {
  // Without transitions, offsetAt answers the initial offset for every instant.
  TimeZone zone(Kind::Table, "fixed");
  zone.initialOffset_ = secondsEastOfUtc;
  return zone;
}

const TimeZone& TimeZone::shanghai() {
  // The dereference holds because the built-in list has this name when the database does not. The
  // zone is looked up once, so a later change of TZDIR has no effect on it.
  static const TimeZone zone = *named("Asia/Shanghai");
  return zone;
}

std::optional<TimeZone> TimeZone::named(std::string_view name) {
  if (!isSafeZoneName(name)) return std::nullopt;
  if (auto zone = fromDatabase(std::string(name))) return zone;
  for (const auto& builtIn : kBuiltIn) {
    if (builtIn.name != name) continue;
    TimeZone zone = fixed(builtIn.offset);
    // Replaces the "fixed" that the zone was made with, so name() answers the same as for a zone
    // from the database.
    zone.name_ = std::string(name);
    return zone;
  }
  return std::nullopt;
}

std::optional<TimeZone> TimeZone::fromDatabase(const std::string& name) {
  std::ifstream file(zoneDirectory() + "/" + name, std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes;
  // One byte more than allowed, so that a file over the limit shows itself by its size after the
  // read.
  bytes.resize(kMaxZoneFileSize + 1);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  if (bytes.size() > kMaxZoneFileSize) return std::nullopt;

  ZoneFileReader in(bytes);
  auto header = readHeader(in);
  if (!header) return std::nullopt;
  std::size_t timeSize = 4;
  if (header->version >= '2') {
    // Version 2 and later repeat the data with 64-bit times after the 32-bit block.
    in.skip(dataBlockSize(*header, 4));
    // The second block has counts of its own, and the tables below must be sized from these.
    header = readHeader(in);
    if (!header) return std::nullopt;
    timeSize = 8;
  }
  std::vector<std::int64_t> times(header->timecnt);
  // The cast to a signed type keeps times before 1970 negative: 0xFFFFFFFF becomes -1.
  for (auto& t : times) t = timeSize == 8 ? in.i64() : static_cast<std::int32_t>(in.u32());
  std::vector<std::uint8_t> typeOfTransition(header->timecnt);
  for (auto& index : typeOfTransition) index = in.u8();
  std::vector<int> offsets(header->typecnt);
  for (auto& offset : offsets) {
    offset = static_cast<std::int32_t>(in.u32());
    in.skip(2);  // daylight flag, abbreviation index
  }
  if (!in.ok()) return std::nullopt;

  TimeZone zone(Kind::Table, name);
  // Type 0 serves for instants before the first transition.
  zone.initialOffset_ = offsets[0];
  for (std::size_t i = 0; i < times.size(); ++i) {
    if (typeOfTransition[i] >= offsets.size()) return std::nullopt;
    // offsetAt searches the transitions by halving, which needs them in ascending order.
    if (i > 0 && times[i] <= times[i - 1]) return std::nullopt;
    zone.transitions_.push_back({times[i], offsets[typeOfTransition[i]]});
  }
  return zone;
}

int TimeZone::offsetAt(std::int64_t utcSeconds) const {
  if (kind_ == Kind::Local) {
    std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm parts{};
    // A time the C library cannot break down is treated as UTC.
    if (!::localtime_r(&t, &parts)) return 0;
    return static_cast<int>(parts.tm_gmtoff);
  }
  // Past the last transition its offset holds on (the file's rule for later years is not
  // read; the database's full files list transitions up to 2037).
  auto after = std::upper_bound(transitions_.begin(), transitions_.end(), utcSeconds,
                                [](std::int64_t t, const Transition& tr) { return t < tr.at; });
  // `after` is the first transition later than the asked time, so the one before it is in effect,
  // including at its very second.
  return after == transitions_.begin() ? initialOffset_ : std::prev(after)->offset;
}

std::int64_t TimeZone::utcFromWall(std::int64_t wallSeconds) const {
  const int before = offsetAt(wallSeconds - kDay);
  // The wall time is used as if it were UTC, which is off by the offset itself; a day to either
  // side brings in the offsets before and after a nearby change.
  const int candidates[] = {before, offsetAt(wallSeconds), offsetAt(wallSeconds + kDay)};
  std::optional<std::int64_t> best;
  for (int offset : candidates) {
    std::int64_t t = wallSeconds - offset;
    // An offset counts only if it is in effect at the instant it leads to. When clocks go back
    // from 7200 to 3600, both fit a repeated time, and subtracting 7200 gives the earlier instant.
    if (offsetAt(t) == offset && (!best || t < *best)) best = t;
  }
  // No offset fits a skipped time. If clocks go from 3600 to 7200 at T, the wall time T + 5400
  // answers T + 1800, which the zone then shows one hour later than asked.
  return best ? *best : wallSeconds - before;
}

}  // namespace kit
