/*
 * Renders the app window and hands the picture to the contact sheet, and also to a PNG file when
 * LANZHI_SCREENS is set. The running number that startGroup() resets orders the files of a group.
 */
#include "ScreenTour.h"

#include "TourSheets.h"
#include "kit/foundation/Clock.h"
#include "kit/ui/Window.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace lz::test {

std::string ScreenTour::screenName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a buffer from malloc, so it must go to std::free and not delete.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Keeps what follows the last "::", so "a::b::Screen" gives "Screen" and file names stay free of
  // colons.
  const auto namespaceEnd = name.rfind("::");
  return namespaceEnd == std::string::npos ? name : name.substr(namespaceEnd + 2);
}

void ScreenTour::endTyping() {
  driver_.window().endEditing(true);
  driver_.pump();
}

void ScreenTour::draw(const std::string& screen, const std::string& state) {
  const kit::Canvas picture = renderer_.render(driver_.window(), kit::Clock::now());
  // Counted even when no file is written.
  ++count_;
  if (const char* folder = std::getenv("LANZHI_SCREENS")) {
    // Two digits, built by appending (GCC 12 misreads `"0" + std::to_string(...)` as an
    // overlapping copy at -O2, a false -Wrestrict).
    std::string number = count_ < 10 ? "0" : "";
    number += std::to_string(count_);
    const std::string file = std::string(folder) + "/" + group_ + "-" + number + "-" + screen + ".png";
    EXPECT_TRUE(picture.writePng(file)) << file;
  }
  TourSheets::shared().add(group_, state.empty() ? screen : screen + " · " + state, picture);
}

}  // namespace lz::test
