// A screenshot is the window drawn after the run loop has turned, written as a PNG file of
// the window's size at the scale.
#include "PixelProbe.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/ImageCodec.h"
#include "kit/render/Screenshot.h"
#include "kit/ui/Button.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace kit {
namespace {

TEST(ScreenshotTest, WritesTheWindowAsAPngAfterWhatTheLoopRuns) {
  test::ScreenDriver driver;
  auto screen = std::make_shared<ViewController>();
  driver.show(screen);
  auto button = std::make_shared<Button>(Rect(10, 100, 100, 44));
  button->setBackgroundColor(Color::rgb(41, 151, 236));
  // Only queued here: the button is not in the window until the loop turns, which the capture has
  // to bring about itself.
  RunLoop::main().post([&] { screen->view()->addSubview(button); });

  // The process id keeps test runs at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("lz-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "screen.png").string();
  ASSERT_TRUE(Screenshot::capture(driver.window(), path, 0, 2));
  auto image = ImageCodec::decodeFile(path);
  ASSERT_TRUE(image);
  // The window's 375 by 667 points at scale 2.
  EXPECT_EQ(image->pixelWidth(), 750);
  EXPECT_EQ(image->pixelHeight(), 1334);
  // Row 240, column 40 at four bytes a pixel. At scale 2 that is the point (20, 120), inside the
  // button's 10 to 110 by 100 to 144.
  const auto* pixel = &image->rgba()[(static_cast<std::size_t>(240) * 750 + 40) * 4];
  EXPECT_EQ(Color::rgb(pixel[0], pixel[1], pixel[2]), Color::rgb(41, 151, 236)) << "the button added by a posted task";

  // The folder "missing" was never created, so the file cannot be written and the capture must
  // report it.
  EXPECT_FALSE(Screenshot::capture(driver.window(), (folder / "missing" / "screen.png").string(), 0, 2));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kit
