// The command line: screenshots, their delay, the scale, headless runs, and what is refused.
#include "kit/host/HostOptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kit {
namespace {

// Puts a program name in front, because the parser is given the arguments as main gets them, name
// first, so the tests list options alone. The vector is taken by value, so the insertion leaves a
// caller's table row as it was.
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
  // Zero is a delay in its own right and must not fall back to the default, while the table of
  // refusals below holds -1.
  EXPECT_DOUBLE_EQ(parse({"--screenshot", "a.png", "--after", "0"}).afterSeconds(), 0);
  EXPECT_TRUE(parse({"--headless"}).headless());
  EXPECT_TRUE(parse({"--headless-once"}).headlessOnce());
}

TEST(HostOptionsTest, RefusesWhatItDoesNotUnderstandWithAMessage) {
  // The rows cover a value left out, an empty path, and delays that are negative, not a number, a
  // number with a tail ("1s") or endless. The delay without a screenshot is refused although its
  // value is good, and 0 and 9 are scales out of range where 3 was accepted above.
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
  // The message has to quote the option itself, so that a person can see which word was wrong.
  EXPECT_NE(parse({"--window"}).error().find("--window"), std::string::npos);
}

TEST(HostOptionsTest, HelpIsWantedWhateverElseIsGivenAndNamesEveryOptionAndSetting) {
  // Two rows hold what is refused without help: the unknown "--window", and "--after" with no
  // screenshot. Help has to win over both, whether it comes before the faulty part or after it.
  for (const auto& arguments : std::vector<std::vector<const char*>>{
           {"--help"}, {"-h"}, {"--scale", "2", "--help"}, {"--help", "--window"}, {"--after", "1", "-h"}}) {
    const auto options = parse(arguments);
    EXPECT_TRUE(options.ok()) << arguments.front() << ": " << options.error();
    EXPECT_TRUE(options.helpWanted()) << arguments.front();
  }
  EXPECT_FALSE(parse({"--headless"}).helpWanted());

  const std::string help = HostOptions::help("https://server.test/api/");
  for (const char* named : {"--screenshot", "--after", "--scale", "--headless", "--headless-once", "--help",
                            "LANZHI_API_BASE_URL", "https://server.test/api/", "LANZHI_DATA_DIR", "LANZHI_SETTINGS",
                            "LANZHI_ASSETS", "LANZHI_PICTURES", "LANZHI_CAMERA_PICTURE", "DISPLAY", "./scripts/run.sh",
                            "./scripts/screens.sh"}) {
    EXPECT_NE(help.find(named), std::string::npos) << named;
  }
}

TEST(HostOptionsTest, TheNoDisplayHintNamesTheCommandThatStartedTheProgram) {
  // Without an argument the hint names the program itself. Given "run.sh" it names that script
  // with its folder, so the suggested command can be typed as it stands.
  const std::string bare = HostOptions::noDisplayHint();
  EXPECT_NE(bare.find("lanzhi --screenshot screen.png"), std::string::npos) << bare;
  EXPECT_EQ(bare.find("./scripts/run.sh"), std::string::npos) << bare;

  const std::string fromRunScript = HostOptions::noDisplayHint("run.sh");
  EXPECT_NE(fromRunScript.find("./scripts/run.sh --screenshot screen.png"), std::string::npos) << fromRunScript;
  for (const auto& hint : {bare, fromRunScript}) {
    EXPECT_NE(hint.find("./scripts/screens.sh"), std::string::npos) << hint;
  }
}

}  // namespace
}  // namespace kit
