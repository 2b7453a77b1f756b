// The command line: screenshots, their delay, the scale, headless runs, and what is refused.
#include "kit/host/HostOptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kit {
namespace {

HostOptions parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "lanzhi");
  return HostOptions::parse(static_cast<int>(arguments.size()), arguments.data());
}

TEST(HostOptionsTest, ReadsWhatItUnderstands) {
  const auto none = parse({});
  EXPECT_TRUE(none.ok());
  EXPECT_FALSE(none.screenshotPath());
  EXPECT_FALSE(none.headless());

  const auto shot = parse({"--screenshot", "out/welcome.png", "--after", "2.5", "--scale", "3"});
  ASSERT_TRUE(shot.ok()) << shot.error();
  EXPECT_EQ(shot.screenshotPath(), std::optional<std::string>("out/welcome.png"));
  EXPECT_DOUBLE_EQ(shot.afterSeconds(), 2.5);
  EXPECT_DOUBLE_EQ(shot.scale(), 3);

  EXPECT_DOUBLE_EQ(parse({"--screenshot", "a.png"}).afterSeconds(), HostOptions::kDefaultAfterSeconds);
  EXPECT_DOUBLE_EQ(parse({"--screenshot", "a.png", "--after", "0"}).afterSeconds(), 0);
  EXPECT_TRUE(parse({"--headless"}).headless());
  EXPECT_TRUE(parse({"--headless-once"}).headlessOnce());
}

TEST(HostOptionsTest, RefusesWhatItDoesNotUnderstandWithAMessage) {
  const std::vector<std::vector<const char*>> refused{
      {"--screenshot"},
      {"--screenshot", ""},
      {"--screenshot", "a.png", "--after"},
      {"--screenshot", "a.png", "--after", "-1"},
      {"--screenshot", "a.png", "--after", "soon"},
      {"--screenshot", "a.png", "--after", "1s"},
      {"--screenshot", "a.png", "--after", "inf"},
      {"--after", "1"},
      {"--scale", "0"},
      {"--scale", "9"},
      {"--window"},
  };
  for (const auto& arguments : refused) {
    const auto options = parse(arguments);
    EXPECT_FALSE(options.ok()) << arguments.front();
    EXPECT_FALSE(options.error().empty());
  }
  EXPECT_NE(parse({"--window"}).error().find("--window"), std::string::npos);
  EXPECT_NE(HostOptions::noDisplayHint().find("--screenshot"), std::string::npos);
}

}  // namespace
}  // namespace kit
