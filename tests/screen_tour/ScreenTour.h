#pragma once
// The screen tour: every screen a person reaches in the app, walked on the sample server the
// way the journeys walk it, each drawn at scale 2 once it shows what is worth showing. Each
// test walks one group of screens; the pictures go into $LANZHI_SCREENS as
// "<group>-<nn>-<screen>.png" and, shrunk, onto the group's contact sheet (TourSheets). The
// tour is no test of CI: scripts/screens.sh runs it. A screen that is not reached fails its
// group, so a walk that no longer leads where it did is noticed.
//
//   TEST_F(ScreenTour, Wallet) {
//     startGroup("5-wallet");
//     logIn(SampleSeed::kMainAgent);
//     openProfileRow("我的余额");
//     capture<MyBalanceViewController>();
//   }
#include "journeys/ShoppingJourneyTest.h"
#include "kit/render/Renderer.h"
#include "kit/ui/ScreenTransitions.h"

#include <memory>
#include <string>
#include <typeinfo>

namespace lz::test {

class ScreenTour : public ShoppingJourneyTest {
 protected:
  // The pictures from here on belong to `group` ("1-start": sorted by its number).
  void startGroup(std::string group) {
    group_ = std::move(group);
    count_ = 0;
  }

  // Once what moves has come to rest and the message views have faded, draws the window if
  // `Screen` is the screen shown; `state` names what it shows when the same screen is drawn
  // twice.
  template <class Screen>
  void capture(const std::string& state = "") {
    quiet();
    captureAsIs<Screen>(state);
  }
  // The same at once (a message view that is still up shows; a screen still sliding in is
  // drawn where it comes to rest).
  template <class Screen>
  void captureAsIs(const std::string& state = "") {
    driver_.pump();
    kit::ScreenTransitions::shared().finishAll();
    const auto shown = driver_.topScreen();
    const kit::ViewController* shownScreen = shown.get();
    EXPECT_TRUE(driver_.topScreenAs<Screen>())
        << screenName(typeid(Screen)) << " is not shown but " << (shownScreen ? screenName(typeid(*shownScreen)) : "nothing");
    if (driver_.topScreenAs<Screen>()) draw(screenName(typeid(Screen)), state);
  }

  // Lets the message views fade and what moves come to rest, so that the next picture shows
  // the screen alone.
  void quiet() {
    driver_.advance(3);
    driver_.pump();
  }

  // Ends typing: the keyboard goes down.
  void endTyping();

 private:
  static std::string screenName(const std::type_info& type);
  void draw(const std::string& screen, const std::string& state);

  std::string group_ = "0-screens";
  int count_ = 0;
  kit::Renderer renderer_{2};
};

}  // namespace lz::test
