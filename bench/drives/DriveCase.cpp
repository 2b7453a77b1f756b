/*
 * Builds the sweep's cases as the product of four constant tables, and turns a case into its id
 * and back. The id is put together from the labels of the case's parts. The way back parses
 * nothing: it makes the sweep again and compares ids, so labels within a table must stay distinct.
 */
#include "drives/DriveCase.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace lz::bench {

namespace {

constexpr double kWaits[] = {0, 0.1, 0.5, 1, 2};
struct Rate {
  double kilobytesPerSecond;
  const char* label;
};
// The label goes into the id, while the number is what a case carries; 0 stands for no limit, not
// for a stopped link.
constexpr Rate kRates[] = {{20, "20K"}, {200, "200K"}, {5120, "5M"}, {0, "unbounded"}};
constexpr DriveCase::Neighbours kNeighbours[] = {
    DriveCase::Neighbours::None,  DriveCase::Neighbours::Grid,      DriveCase::Neighbours::NeverAnswering,
    DriveCase::Neighbours::Drips, DriveCase::Neighbours::StuckTaps, DriveCase::Neighbours::BusyDataFolder,
};
// Sizes as people's photos have them: a phone photo sent on through a chat, one as the camera
// took it, and a file whose thumbnail a grid shows.
constexpr DriveCase::SoundItem kItems[] = {
    {DriveCase::Item::Tap, 516000, "tap-516KB"},
    {DriveCase::Item::Tap, 1350000, "tap-1.35MB"},
    {DriveCase::Item::Thumbnail, 90000, "thumb-90KB"},
};

std::string waitLabel(double seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%gs", seconds);
  return text;
}

std::string rateLabel(double kilobytesPerSecond) {
  // Exact comparison of doubles holds here because sweep() copies the rate unchanged from this
  // table. A rate from elsewhere falls back to its digits, so 50 gives "50.000000K".
  const auto rate = std::find_if(std::begin(kRates), std::end(kRates),
                                 [&](const Rate& each) { return each.kilobytesPerSecond == kilobytesPerSecond; });
  return rate != std::end(kRates) ? rate->label : std::to_string(kilobytesPerSecond) + "K";
}

}  // namespace

std::vector<DriveCase> DriveCase::sweep() {
  std::vector<DriveCase> all;
  // The wait varies slowest and the item fastest: 5 x 4 x 6 x 3 makes 360 cases, the longest waits
  // last.
  for (const double wait : kWaits) {
    for (const Rate& rate : kRates) {
      for (const auto neighbours : kNeighbours) {
        for (const auto& item : kItems) {
          DriveCase each;
          each.waitSeconds = wait;
          each.kilobytesPerSecond = rate.kilobytesPerSecond;
          each.neighbours = neighbours;
          each.item = item;
          all.push_back(each);
        }
      }
    }
  }
  return all;
}

std::optional<DriveCase> DriveCase::ofId(const std::string& id) {
  // An id must match to the letter: "0.1s/5M/drips4/thumb-90KB" is found,
  // "0.10s/5M/drips4/thumb-90KB" gives nullopt.
  for (const auto& each : sweep()) {
    if (each.id() == id) return each;
  }
  return std::nullopt;
}

const char* DriveCase::nameOf(Neighbours neighbours) {
  switch (neighbours) {
    case Neighbours::None: return "none";
    case Neighbours::Grid: return "grid28";
    case Neighbours::NeverAnswering: return "never40";
    case Neighbours::Drips: return "drips4";
    case Neighbours::StuckTaps: return "stuck-taps10";
    case Neighbours::BusyDataFolder: return "busy-data";
  }
  return "?";
}

std::string DriveCase::driveName() const { return waitLabel(waitSeconds) + "/" + rateLabel(kilobytesPerSecond); }

std::string DriveCase::id() const { return driveName() + "/" + nameOf(neighbours) + "/" + item.label; }

}  // namespace lz::bench
