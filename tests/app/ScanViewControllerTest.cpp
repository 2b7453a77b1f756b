/*
 * Drives the scanner screen from opening to closing: a code comes from a camera frame or a picked
 * photo, goes to the delegate with the screen's tag, and the screen pops back to its caller.
 * Camera frames are answered when the main loop turns, while photos and the settings' camera
 * picture are first worked on off that loop. Tests of that work hold the workers back, look at the
 * waiting state, then release them and turn the loop. The default camera and the picker's
 * availability are shared state, which the fixture puts back after each test.
 */
#include "app/ScanViewController.h"

#include "kit/foundation/BackgroundQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/CaptureDevice.h"
#include "kit/media/CodeDetector.h"
#include "kit/media/CodeReaderProcess.h"
#include "kit/media/QRCodeGenerator.h"
#include "kit/media/TestPictures.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Application.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "app/DesktopMedia.h"
#include "support/HeldWorkers.h"
#include "support/ManyScanJpeg.h"
#include "support/PictureFolder.h"
#include "support/ScreenDriver.h"
#include "support/sample/SamplePhotos.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace {

using kit::CaptureDevice;
using kit::ImagePickerController;
using kit::ImagePickerSourceType;
using lz::ScanViewController;

// The tag stays optional so that a comparison tells a scan without a tag from one with an empty
// tag.
struct Result {
  std::string code;
  std::optional<std::string> tag;
  bool operator==(const Result&) const = default;
};

// Records each result with its tag. With `answers` set to false it plays a delegate that does not
// implement the callback, and a recorded result would then mean the scanner called it without
// asking.
struct RecordingScanDelegate : lz::ScanViewControllerDeleagte {
  void scanResult(const std::string& result, const std::optional<std::string>& tag) override {
    results.push_back({result, tag});
  }
  bool respondsToScanResult() const override { return answers; }

  std::vector<Result> results;
  bool answers = true;
};

class ScanViewControllerTest : public ::testing::Test {
 protected:
  ScanViewControllerTest() {
    CaptureDevice::setDefaultVideoDevice(camera);
    driver.show(navigation);
  }
  ~ScanViewControllerTest() override {
    CaptureDevice::setDefaultVideoDevice(nullptr);
    // A test may have declared the photo library unavailable, and that setting belongs to the
    // class, not to one picker.
    ImagePickerController::resetAvailability();
  }

  // Delegate and tag are set before the push, so they are in place by the time the screen appears
  // and scanning starts.
  std::shared_ptr<ScanViewController> open(std::optional<std::string> tag = std::nullopt) {
    auto scanner = std::make_shared<ScanViewController>();
    scanner->setDelegate(delegate);
    scanner->setTag(std::move(tag));
    navigation->pushViewController(scanner, true);
    driver.pump();
    return scanner;
  }

  // A camera frame the size of the screen with a QR code at (x, y); (112, 258) lies in the
  // window, (5, 25) above it.
  static kit::ImagePtr frameWithCode(const std::string& text, int x = 112, int y = 258) {
    // The numbers match the 375 by 667 screen, so a pixel of the frame is a point of the view. At
    // the default place the 150 wide code ends at (262, 408), inside the window.
    auto frame = lz::test::whiteFrame(375, 667);
    lz::test::paste(*frame, *kit::QRCodeGenerator::createQRCode(150, text), x, y);
    return frame;
  }

  // What the desktop media tell once their camera picture is read (off the main loop).
  static std::optional<std::string> installMedia(const lz::AppSettings& settings) {
    std::optional<std::string> told;
    lz::DesktopMedia::install(settings, [&](const std::string& problem) { told = problem; });
    // Returns as soon as the callback has spoken, or when the limit of 30 runs out. In the second
    // case the result is nullopt, which matches no expected text and so fails the caller's
    // comparison.
    kit::RunLoop::main().runUntil([&] { return told.has_value(); }, 30);
    return told;
  }

  // Null when no picker was opened, as happens when the library is unavailable and an alert is
  // shown instead. Callers that need a picker have to check.
  std::shared_ptr<ImagePickerController> tapPhotoButton(const std::shared_ptr<ScanViewController>& scanner) {
    EXPECT_TRUE(driver.tap(scanner->readview()->photographButton()));
    driver.pump();
    return ImagePickerController::current();
  }

  bool barHidden() const { return navigation->navigationBar()->isHidden(); }
  kit::StatusBarStyle statusBarStyle() const { return kit::Application::sharedApplication().statusBarStyle(); }

  lz::test::PictureFolder pictures;
  test::ScreenDriver driver;
  std::shared_ptr<CaptureDevice> camera = CaptureDevice::create();
  std::shared_ptr<kit::ViewController> caller = std::make_shared<kit::ViewController>();
  // Built from `caller`, which therefore has to be declared before it. The caller is the root of
  // the stack, the screen a closed scanner must return to.
  std::shared_ptr<kit::NavigationController> navigation = std::make_shared<kit::NavigationController>(caller);
  std::shared_ptr<RecordingScanDelegate> delegate = std::make_shared<RecordingScanDelegate>();
};

TEST_F(ScanViewControllerTest, OpensFullScreenWithTheBarHiddenAndScanning) {
  auto scanner = open();
  auto reader = scanner->readview();
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->frame(), kit::Rect(0, 0, 375, 667));
  // Converting to a null view gives window coordinates, so this also catches a parent view pushed
  // down by a navigation bar, which the frame alone would not show.
  EXPECT_EQ(reader->convertRectToView(reader->bounds(), nullptr), kit::Rect(0, 0, 375, 667));
  EXPECT_EQ(reader->alpha(), 1);
  // The fade is already over when open() returns and alpha reads 1, so the animator's record is
  // where its start value and duration can still be checked.
  const auto& history = kit::Animator::shared().history();
  EXPECT_TRUE(std::any_of(history.begin(), history.end(), [&](const kit::Transition& t) {
    return t.view.lock() == reader && t.property == "alpha" && t.duration == 0.5 &&
           t.from == kit::AnimatedValue(0.0) && t.to == kit::AnimatedValue(1.0);
  })) << "faded in from 0 over half a second";
  EXPECT_TRUE(barHidden());
  EXPECT_EQ(statusBarStyle(), kit::StatusBarStyle::LightContent);
  EXPECT_TRUE(reader->session()->isRunning());
  // The reader does not start its line by itself; a valid timer shows that the screen has asked
  // for it.
  ASSERT_TRUE(reader->timer());
  EXPECT_TRUE(reader->timer()->isValid());
  // The screen's own back button lies above the camera view, 30 points in.
  EXPECT_EQ(scanner->view()->subviews().back(), scanner->backButton());
  EXPECT_EQ(scanner->backButton()->frame().origin, (kit::Point{30, 30}));
  EXPECT_TRUE(driver.isShown("扫一扫"));
}

// Runs the whole way of a scan, with a tag and without one: frame, one report, pop, and the state
// left behind.
TEST_F(ScanViewControllerTest, CameraReadIsReportedOnceWithTheTagAndThePopsBack) {
  for (const std::optional<std::string>& tag : {std::optional<std::string>("1"), std::optional<std::string>()}) {
    SCOPED_TRACE(tag.value_or("(no tag)"));
    delegate->results.clear();
    auto scanner = open(tag);
    // Held on to so that the session can still be asked after the screen has been popped.
    auto reader = scanner->readview();

    // Two sightings reach the loop before it turns: only the first counts.
    camera->deliverFrame(*frameWithCode("SF1234567890"));
    camera->deliverFrame(*frameWithCode("SF1234567890"));
    driver.pump();

    EXPECT_EQ(delegate->results, (std::vector<Result>{{"SF1234567890", tag}}));
    EXPECT_EQ(driver.navigationStack(), (std::vector<kit::ViewControllerPtr>{caller}));
    EXPECT_FALSE(reader->session()->isRunning());
    EXPECT_FALSE(barHidden());
    EXPECT_FALSE(scanner->delegate());  // let go once closed
  }
}

TEST_F(ScanViewControllerTest, CodeOutsideTheWindowIsNotReported) {
  auto scanner = open("1");
  // This code ends at y 175 and the window begins at 196.5. The screen must treat it as no
  // sighting at all, so it stays open with the capture running.
  camera->deliverFrame(*frameWithCode("outside", 5, 25));
  driver.pump();
  EXPECT_TRUE(delegate->results.empty());
  EXPECT_EQ(driver.topScreen(), scanner);
  EXPECT_TRUE(scanner->readview()->session()->isRunning());
}

TEST_F(ScanViewControllerTest, DelegateThatDoesNotAnswerLeavesTheScreenOpenAndStopped) {
  delegate->answers = false;
  auto scanner = open();
  camera->deliverFrame(*frameWithCode("ignored"));
  driver.pump();
  EXPECT_TRUE(delegate->results.empty());
  EXPECT_EQ(driver.topScreen(), scanner);
  // The capture stops at the first sighting whether or not the delegate answers. Popping and
  // letting go of the delegate depend on the answer, so here the screen stays and still has its
  // delegate.
  EXPECT_FALSE(scanner->readview()->session()->isRunning());
  EXPECT_TRUE(scanner->delegate());
}

TEST_F(ScanViewControllerTest, EitherBackButtonLeavesWithNothingForTheDelegate) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "screen's back button" : "camera view's back button");
    // Weak, and declared outside the inner block, so that it can be asked once the block's own
    // references to the scanner and its button are gone.
    std::weak_ptr<ScanViewController> weakScanner;
    std::shared_ptr<kit::Timer> lineTimer;
    {
      auto scanner = open();
      weakScanner = scanner;
      // Kept as a strong reference on purpose: the scanner must expire even though its line's
      // timer object still exists.
      lineTimer = scanner->readview()->timer();
      // The first round taps the screen's own button. The second one looks for the other button
      // with the same image, the one inside the camera view, which lies under the screen's own.
      std::shared_ptr<kit::View> button = scanner->backButton();
      if (which == 1) {
        for (const auto& candidate : driver.findAll<kit::Button>()) {
          if (candidate != scanner->backButton() && candidate->currentImage() &&
              candidate->currentImage()->name() == "scan_icon_back_white") {
            button = candidate;
          }
        }
      }
      ASSERT_TRUE(driver.tap(button));
      driver.pump();
    }
    EXPECT_EQ(driver.navigationStack(), (std::vector<kit::ViewControllerPtr>{caller}));
    EXPECT_FALSE(barHidden());
    // A frame that comes after the screen has closed must find nobody listening.
    camera->deliverFrame(*frameWithCode("late"));
    driver.pump();
    EXPECT_TRUE(delegate->results.empty());
    // Closed: the line no longer steps and nothing keeps the scanner.
    EXPECT_FALSE(lineTimer->isValid());
    EXPECT_TRUE(weakScanner.expired());
  }
  // After both rounds the fixture alone owns the delegate, so no closed scanner has kept a share
  // in it.
  EXPECT_EQ(delegate.use_count(), 1);
}

// --- Photos -----------------------------------------------------------------------------

TEST_F(ScanViewControllerTest, PhotoWithTwoQRCodesGivesTheFirstAndPops) {
  auto scanner = open("1");
  auto picker = tapPhotoButton(scanner);
  ASSERT_TRUE(picker);
  EXPECT_EQ(driver.topScreen(), picker);
  EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::PhotoLibrary);
  EXPECT_FALSE(picker->allowsEditing());
  EXPECT_EQ(picker->mediaTypes(), (std::vector<std::string>{"public.image"}));
  EXPECT_EQ(statusBarStyle(), kit::StatusBarStyle::Default);
  // The camera pauses while the picker is up, so a code in front of it cannot close the screen
  // behind the picker.
  EXPECT_FALSE(scanner->readview()->session()->isRunning());

  // The codes take x 10 to 210 and 280 to 480, which leaves white space around each so that both
  // can be found.
  auto photo = lz::test::whiteFrame(500, 240);
  lz::test::paste(*photo, *kit::QRCodeGenerator::createQRCode(200, "first"), 10, 20);
  lz::test::paste(*photo, *kit::QRCodeGenerator::createQRCode(200, "second"), 280, 20);
  // The detector is asked for its own order instead of assuming that the left code comes first;
  // the expectation below uses its front entry.
  const auto listed = kit::CodeDetector::detectQRCodes(*photo);
  ASSERT_EQ(listed.size(), 2u);
  picker->pickImage(photo);
  driver.pump();

  EXPECT_EQ(delegate->results, (std::vector<Result>{{listed.front().stringValue, "1"}}));
  EXPECT_EQ(driver.navigationStack(), (std::vector<kit::ViewControllerPtr>{caller}));
  EXPECT_EQ(driver.topScreen(), caller);
  EXPECT_EQ(statusBarStyle(), kit::StatusBarStyle::LightContent);
}

// A search that ran and found no code says so; one that could not search (here: on a kernel
// without pidfds no code reader's process is started) asks for another try, whatever the
// photo holds. Either way the picker goes and the camera reads again.
TEST_F(ScanViewControllerTest, PhotoWithoutQRCodeTellsSoAndScanningResumes) {
  auto withCode = lz::test::whiteFrame(260, 260);
  // The code is 200 wide with 30 of white on each side, which makes up the 260 of the picture.
  lz::test::paste(*withCode, *kit::QRCodeGenerator::createQRCode(200, "unread"), 30, 30);
  struct Case {
    const char* name;
    kit::ImagePtr photo;
    bool withoutPidfds;
    const char* message;
  };
  const Case cases[] = {
      {"a plain photo", lz::test::gradient(300, 200), false, "该图片没有包含一个二维码！"},
      // The photo path reads QR codes only; bar codes are for the camera.
      {"a bar code", lz::test::barcode(ZXing::BarcodeFormat::EAN13, "6901234567892", 300, 100), false,
       "该图片没有包含一个二维码！"},
      {"a plain photo, not searched", lz::test::gradient(300, 200), true, "识别失败，请重试！"},
      {"a QR code, not searched", withCode, true, "识别失败，请重试！"},
  };
  // One scanner serves all the rounds, so each round also depends on the one before having brought
  // the screen back to a usable state.
  auto scanner = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for a single round: it is in place before the picture is picked, and gone again before
    // the next case starts.
    std::optional<kit::CodeReaderProcess::PidfdOpenForTesting> noPidfds;
    if (c.withoutPidfds) {
      noPidfds.emplace([](pid_t, unsigned) {
        // Returning -1 with errno set to ENOSYS is how a system call that the kernel does not have
        // reports itself.
        errno = ENOSYS;
        return -1;
      });
    }
    auto picker = tapPhotoButton(scanner);
    ASSERT_TRUE(picker);
    picker->pickImage(c.photo);
    driver.pump();

    ASSERT_TRUE(driver.alert());
    EXPECT_EQ(driver.alert()->title(), "提示");
    EXPECT_EQ(driver.alert()->message(), c.message);
    EXPECT_EQ(driver.alert()->buttonTitles(), (std::vector<std::string>{"确定"}));
    EXPECT_EQ(driver.topScreen(), scanner);
    EXPECT_EQ(statusBarStyle(), kit::StatusBarStyle::LightContent);
    EXPECT_TRUE(scanner->readview()->session()->isRunning());
    // The alert has to be closed before the next round, which taps the photo button and then
    // expects an alert of its own.
    EXPECT_TRUE(driver.pressAlertButton("确定"));
    // This matters most in the last case, where the photo does hold a code: a search that failed
    // must not report anything.
    EXPECT_TRUE(delegate->results.empty());
  }
  // And the camera still reads.
  camera->deliverFrame(*frameWithCode("after the photo"));
  driver.pump();
  EXPECT_EQ(delegate->results, (std::vector<Result>{{"after the photo", std::nullopt}}));
}

// A picked picture is searched on a worker: the loop turns (the picker's closing slide would
// have run its course) while the search waits for one, and the answer is the same once it is in.
TEST_F(ScanViewControllerTest, APickedPictureIsSearchedOffTheMainLoop) {
  struct Case {
    const char* name;
    kit::ImagePtr photo;
    std::vector<Result> results;
  };
  auto withCode = lz::test::whiteFrame(260, 260);
  lz::test::paste(*withCode, *kit::QRCodeGenerator::createQRCode(200, "from the album"), 30, 30);
  const Case cases[] = {
      {"a code", withCode, {{"from the album", "1"}}},
      {"no code", lz::test::gradient(300, 200), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    delegate->results.clear();
    auto scanner = open("1");
    auto picker = tapPhotoButton(scanner);
    ASSERT_TRUE(picker);
    {
      // Keeps the search waiting until the end of this block, so the checks inside it see the
      // state between the pick and its answer.
      lz::test::HeldWorkers held;
      picker->pickImage(c.photo);
      // Ten steps of 0.1 make up one second of loop time, and runOnce(0) turns the loop without
      // waiting for work to arrive.
      for (int i = 0; i < 10; ++i) {
        kit::RunLoop::main().advance(0.1);
        kit::RunLoop::main().runOnce(0);
      }
      EXPECT_TRUE(delegate->results.empty()) << "the search waits for a worker";
      EXPECT_FALSE(driver.alert());
      // The picker stays on top until the answer is in, because the answer decides whether the
      // scanner closes or shows its alert.
      EXPECT_EQ(driver.topScreen(), picker);
    }
    driver.pump();
    // The answer may start a closing slide, so time is moved on before the navigation stack is
    // looked at.
    driver.advance(1);
    EXPECT_EQ(delegate->results, c.results);
    if (c.results.empty()) {
      ASSERT_TRUE(driver.alert());
      EXPECT_EQ(driver.alert()->message(), "该图片没有包含一个二维码！");
      EXPECT_EQ(driver.topScreen(), scanner);
      EXPECT_TRUE(scanner->readview()->session()->isRunning());
      EXPECT_TRUE(driver.pressAlertButton("确定"));
      // Without a code the scanner stays open. Leaving it by hand brings this round to the same
      // end as the other, so the check on the stack holds for both.
      ASSERT_TRUE(driver.tap(scanner->backButton()));
      driver.advance(1);
    }
    EXPECT_EQ(driver.navigationStack(), (std::vector<kit::ViewControllerPtr>{caller}));
  }
}

// The search belongs to the pick: another picture picked, the pick cancelled or the scanner
// gone while it waits, and its answer never comes.
TEST_F(ScanViewControllerTest, OnlyThePictureOfAPickStillWantedIsAnswered) {
  const auto photoOf = [](const std::string& code) {
    auto photo = lz::test::whiteFrame(260, 260);
    lz::test::paste(*photo, *kit::QRCodeGenerator::createQRCode(200, code), 30, 30);
    return photo;
  };
  // Lets one second of loop time pass while the workers are held, so that whatever a cancel or a
  // pop has set going can finish before the search is released.
  const auto turnWhileHeld = [] {
    for (int i = 0; i < 10; ++i) {
      kit::RunLoop::main().advance(0.1);
      kit::RunLoop::main().runOnce(0);
    }
  };
  {
    SCOPED_TRACE("another picture picked");
    auto scanner = open();
    auto picker = tapPhotoButton(scanner);
    ASSERT_TRUE(picker);
    {
      lz::test::HeldWorkers held;
      // Neither search can run yet, so the second pick arrives while the first is still
      // unanswered. One result, "second", shows that the earlier pick was dropped and not just
      // overtaken.
      picker->pickImage(photoOf("first"));
      picker->pickImage(photoOf("second"));
    }
    driver.pump();
    driver.advance(1);
    EXPECT_EQ(delegate->results, (std::vector<Result>{{"second", std::nullopt}}));
    EXPECT_EQ(driver.topScreen(), caller);
  }
  delegate->results.clear();
  {
    SCOPED_TRACE("the pick cancelled");
    auto scanner = open();
    auto picker = tapPhotoButton(scanner);
    ASSERT_TRUE(picker);
    {
      lz::test::HeldWorkers held;
      picker->pickImage(photoOf("cancelled"));
      // Cancelled while the search is still waiting, so its result, if one came, would reach a
      // scanner that is open and scanning again.
      picker->cancel();
      turnWhileHeld();
    }
    driver.pump();
    driver.advance(1);
    EXPECT_TRUE(delegate->results.empty());
    EXPECT_FALSE(driver.alert());
    // The code in the cancelled photo must not close the scanner; the user is back at the camera
    // and leaves with the back button.
    EXPECT_EQ(driver.topScreen(), scanner);
    EXPECT_TRUE(scanner->readview()->session()->isRunning());
    ASSERT_TRUE(driver.tap(scanner->backButton()));
    driver.advance(1);
  }
  {
    SCOPED_TRACE("the scanner gone");
    std::weak_ptr<ScanViewController> gone;
    {
      auto scanner = open();
      gone = scanner;
      auto picker = tapPhotoButton(scanner);
      ASSERT_TRUE(picker);
      lz::test::HeldWorkers held;
      picker->pickImage(photoOf("gone"));
      // The picker is dismissed and the scanner popped, both without animation, before the workers
      // are let go. The search therefore cannot give its answer ahead of them.
      picker->dismissViewControllerAnimated(false);
      navigation->popViewControllerAnimated(false);
      turnWhileHeld();
    }
    driver.pump();
    driver.advance(1);
    // A search in waiting must not keep the scanner alive, so nothing is left here that could
    // report or raise an alert.
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(delegate->results.empty());
    EXPECT_FALSE(driver.alert());
    EXPECT_EQ(driver.topScreen(), caller);
  }
}

// The processor time this program and its ended child processes have used.
std::chrono::nanoseconds cpuOfTheProgramAndItsChildren() {
  const auto timeOf = [](const timeval& value) {
    return std::chrono::seconds(value.tv_sec) + std::chrono::microseconds(value.tv_usec);
  };
  rusage self{};
  rusage children{};
  ::getrusage(RUSAGE_SELF, &self);
  ::getrusage(RUSAGE_CHILDREN, &children);
  return timeOf(self.ru_utime) + timeOf(self.ru_stime) + timeOf(children.ru_utime) + timeOf(children.ru_stime);
}

// The name and parent of process `pid` as /proc gives them (the name cut to 15 bytes), or
// nothing once it is gone.
std::optional<std::pair<std::string, pid_t>> nameAndParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  const auto nameStart = line.find('(');
  // The name stands in brackets and may itself hold spaces or brackets, so it ends at the last ')'
  // of the line. From "812 (a) b) S 40" this takes the name "a) b", then the state S and the
  // parent 40.
  const auto nameEnd = line.rfind(')');
  if (nameStart == std::string::npos || nameEnd == std::string::npos) return std::nullopt;
  std::istringstream rest(line.substr(nameEnd + 1));
  char state = 0;
  pid_t parent = 0;
  rest >> state >> parent;
  return std::make_pair(line.substr(nameStart + 1, nameEnd - nameStart - 1), parent);
}

// A code reader's process of this program reading a request (it holds the request's
// picture memory), if there is one.
std::optional<pid_t> readerAtWork() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // The entries made of digits alone are processes; the others in /proc are not, and std::stoi
    // could not read them.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto pid = static_cast<pid_t>(std::stoi(name));
    const auto about = nameAndParentOf(pid);
    // The name is compared by its beginning because /proc may have cut it short. The parent check
    // leaves out readers that belong to another run of the program.
    if (!about || about->second != ::getpid() || !about->first.starts_with("lanzhi-code")) continue;
    // A process can end between being listed and being looked at. With an error code its missing
    // directory gives an empty loop instead of an exception.
    std::error_code unreadable;
    for (const auto& fd : std::filesystem::directory_iterator(entry.path() / "fd", unreadable)) {
      // Searched for within the link's text, since Linux puts a slash before the memfd name and a
      // note that it is deleted after it.
      if (std::filesystem::read_symlink(fd.path(), unreadable).string().find("memfd:lanzhi-pictures") !=
          std::string::npos) {
        return pid;
      }
    }
  }
  return std::nullopt;
}

// The time of all threads of another process, read from its CPU clock while it is still there. If
// the process is gone the result is zero, and the caller then subtracts nothing, which makes its
// bound stricter.
std::chrono::nanoseconds cpuOfProcess(pid_t pid) {
  clockid_t clock{};
  timespec used{};
  if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &used) != 0) return {};
  return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

// The search of a large picture looks at the pick's stop every few milliseconds of work, and a
// stop kills the code reader's process: a pick cancelled while the reader reads frees the
// worker at once (the program's end, which stops the queue, waits no longer), where a search
// that ran its course uses seconds of processor time in this build. What the program and the
// reader use from the cancel until the worker is free and the reader gone is bounded, not the
// time it takes on the clock (a busy machine stretches that).
TEST_F(ScanViewControllerTest, ACancelledPickEndsTheSearchUnderWay) {
  const auto large = lz::test::gradient(4000, 4000);  // no code: the search would read it all
  auto scanner = open();
  auto picker = tapPhotoButton(scanner);
  ASSERT_TRUE(picker);
  picker->pickImage(large);
  // A catch for a reader that never comes: the brightness is made first.
  std::optional<pid_t> reader;
  // Looks once a millisecond, for at most 120 seconds. The cancel must not come before a reader
  // holds the picture, or the test would show the end of a search that had not reached one.
  for (const auto catchAt = std::chrono::steady_clock::now() + std::chrono::seconds(120);
       !(reader = readerAtWork()) && std::chrono::steady_clock::now() < catchAt;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(reader) << "the search reached no reader";
  // Taken before the cancel, while the reader still exists and its clock can be read.
  const auto readerCpuAtCancel = cpuOfProcess(*reader);
  const auto cpuAtCancel = cpuOfTheProgramAndItsChildren();
  picker->cancel();
  // The worker's remaining work has to be over before the second measurement, or its time would be
  // left out.
  kit::BackgroundQueue::shared().settle();
  // Counted among the ended children once it is reaped; a catch for a reader that never goes.
  for (const auto catchAt = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       nameAndParentOf(*reader) && std::chrono::steady_clock::now() < catchAt;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(nameAndParentOf(*reader)) << "the reader is not gone";
  // The reader's earlier time is taken off because it enters the sum in one piece when the reader
  // is reaped. If the program stood at 500 ms and the reader at 200 ms on cancel, and they end at
  // 510 and 220, the result is 730 - 500 - 200 = 30 ms.
  EXPECT_LT(cpuOfTheProgramAndItsChildren() - cpuAtCancel - readerCpuAtCancel, std::chrono::milliseconds(300));
  driver.pump();
  driver.advance(1);
  EXPECT_TRUE(delegate->results.empty());
  EXPECT_FALSE(driver.alert());
  EXPECT_EQ(driver.topScreen(), scanner);
}

// A cancel without any picture picked. The scanner's return to the top starts both halves again,
// the capture and the line, which the reader switches separately.
TEST_F(ScanViewControllerTest, CancelledPickResumesScanningOnReturn) {
  auto scanner = open();
  auto picker = tapPhotoButton(scanner);
  ASSERT_TRUE(picker);
  picker->cancel();
  driver.pump();
  EXPECT_EQ(driver.topScreen(), scanner);
  EXPECT_EQ(statusBarStyle(), kit::StatusBarStyle::LightContent);
  EXPECT_TRUE(scanner->readview()->session()->isRunning());
  ASSERT_TRUE(scanner->readview()->timer());
  EXPECT_TRUE(scanner->readview()->timer()->isValid());
  EXPECT_TRUE(delegate->results.empty());
}

// Which alert appears depends on the system version: the older one explains where the setting is
// and has one button, the newer one offers to go there and has two.
TEST_F(ScanViewControllerTest, UnavailableLibraryShowsTheAlertOfTheSystemVersion) {
  struct Case {
    const char* version;
    const char* message;
    std::vector<std::string> buttons;
  };
  const Case cases[] = {
      {"7.1", "设备不支持访问相册，请在设置->隐私->照片中进行设置！", {"确定"}},
      {"10.3", "未开启访问相册权限，现在去开启！", {"取消", "确定"}},
  };
  // Set before the button is tapped, since the scanner decides between picker and alert at that
  // moment. The fixture's destructor makes the library available again.
  ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary, false);
  auto scanner = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    kit::Device::currentDevice().setSystemVersion(c.version);
    // No picker may open. The same scanner serves both versions, so the second tap also shows that
    // the photo button works while the capture is stopped.
    EXPECT_FALSE(tapPhotoButton(scanner));
    ASSERT_TRUE(driver.alert());
    EXPECT_EQ(driver.alert()->title(), "提示");
    EXPECT_EQ(driver.alert()->message(), c.message);
    EXPECT_EQ(driver.alert()->buttonTitles(), c.buttons);
    // Both alerts have this button, so one press closes either of them.
    EXPECT_TRUE(driver.pressAlertButton("确定"));
    driver.pump();
    // Neither button leads anywhere; the camera stays stopped until the screen shows again.
    EXPECT_FALSE(driver.alert());
    EXPECT_TRUE(driver.openedURLs().empty());
    EXPECT_EQ(driver.topScreen(), scanner);
    EXPECT_FALSE(scanner->readview()->session()->isRunning());
  }
}

TEST_F(ScanViewControllerTest, WithoutCameraTheOverlayAndBothButtonsStillWork) {
  // Takes back the camera that the fixture installed, and does so before open(), because the
  // reader looks for its device when the screen is built.
  CaptureDevice::setDefaultVideoDevice(nullptr);
  auto scanner = open();
  EXPECT_TRUE(driver.isShown("扫一扫"));
  EXPECT_FALSE(scanner->readview()->session()->input());

  // The album does not depend on the camera: a picked photo must be read and reported just as it
  // is with one.
  auto picker = tapPhotoButton(scanner);
  ASSERT_TRUE(picker);
  auto photo = lz::test::whiteFrame(240, 240);
  lz::test::paste(*photo, *kit::QRCodeGenerator::createQRCode(200, "from the album"), 20, 20);
  picker->pickImage(photo);
  driver.pump();
  EXPECT_EQ(delegate->results, (std::vector<Result>{{"from the album", std::nullopt}}));

  delegate->results.clear();
  // A second scanner is needed because the photo has closed the first. This one is left by its
  // back button and must report nothing.
  auto second = open();
  ASSERT_TRUE(driver.tap(second->backButton()));
  driver.pump();
  EXPECT_EQ(driver.topScreen(), caller);
  EXPECT_TRUE(delegate->results.empty());
}

// Takes the user's way through the views: the notice's album button, then a picture tapped by its
// name in the picker, instead of handing the picker an image.
TEST_F(ScanViewControllerTest, WithoutCameraTheWindowSaysSoAndItsAlbumButtonReadsAPicture) {
  ASSERT_TRUE(lz::test::SamplePhotos::write(pictures.path().string()));
  struct Case {
    std::shared_ptr<CaptureDevice> device;
    const char* says;
  };
  auto refused = CaptureDevice::create();
  refused->setAccessGranted(false);
  // No device and a device with refused access lead to different texts, though the way out through
  // the album is the same for both.
  const Case cases[] = {{nullptr, lz::QRCodeReaderView::kNoCameraText}, {refused, lz::QRCodeReaderView::kNoAccessText}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    delegate->results.clear();
    CaptureDevice::setDefaultVideoDevice(c.device);
    auto scanner = open("1");
    ASSERT_TRUE(scanner->readview()->cameraNotice());
    EXPECT_TRUE(driver.isShown(c.says));
    ASSERT_TRUE(driver.tap(lz::QRCodeReaderView::kAlbumButtonTitle));
    driver.pump();
    ASSERT_TRUE(ImagePickerController::current());
    ASSERT_TRUE(driver.tap(lz::test::SamplePhotos::codePictureName("LZ3V9P5M")));
    driver.pump();
    EXPECT_EQ(delegate->results, (std::vector<Result>{{"LZ3V9P5M", "1"}}));
    EXPECT_EQ(driver.topScreen(), caller);
  }
}

TEST_F(ScanViewControllerTest, TheCameraPictureOfTheSettingsIsShownAndItsCodeReadAsAScan) {
  ASSERT_TRUE(lz::test::SamplePhotos::write(pictures.path().string()));
  // With the fixture's camera gone, a default device found after the installation can only have
  // come from the settings.
  CaptureDevice::setDefaultVideoDevice(nullptr);
  const std::string picture = (pictures.path() / lz::test::SamplePhotos::codePictureName("LZ3A7K2Q")).string();
  // The settings are loaded through this lookup instead of the real environment, so the test's
  // outcome does not depend on the machine. Names it does not know are answered as unset.
  const auto settings = lz::AppSettings::load([&](const std::string& name) -> std::optional<std::string> {
    if (name == "LANZHI_SETTINGS") return (pictures.path() / "none.json").string();
    if (name == "LANZHI_CAMERA_PICTURE") return picture;
    return std::nullopt;
  });
  EXPECT_EQ(installMedia(settings), "");
  auto installed = CaptureDevice::defaultVideoDevice();
  ASSERT_TRUE(installed && installed->picture());

  auto scanner = open();
  EXPECT_FALSE(scanner->readview()->cameraNotice());
  // The notice for a missing camera must not appear, as the picture counts as a camera for the
  // reader.
  ASSERT_EQ(scanner->readview()->previewView()->subviews().size(), 1u);  // the picture, filling the view
  EXPECT_TRUE(delegate->results.empty());
  // The picture is delivered at intervals like frames of a live camera, so nothing is reported
  // until the first interval has passed. From there on its code takes the same path as a scan.
  driver.advance(CaptureDevice::kPictureFrameInterval);
  driver.pump();
  EXPECT_EQ(delegate->results, (std::vector<Result>{{"LZ3A7K2Q", std::nullopt}}));
  EXPECT_EQ(driver.topScreen(), caller);

  // Nothing is read while no scanner looks.
  driver.advance(CaptureDevice::kPictureFrameInterval * 4);
  driver.pump();
  EXPECT_EQ(delegate->results.size(), 1u);
}

// Each unusable picture has its own reason in the message, and in none of the cases is a camera
// installed.
TEST_F(ScanViewControllerTest, ACameraPictureThatCannotBeReadLeavesTheAppWithoutCamera) {
  // Two bytes of text under a .png name: the content decides, not the ending.
  const std::string notAPicture = pictures.putBytes("broken.png", {'n', 'o'});
  const std::string cutShort = pictures.putBytes("cut.jpg", [] {
    auto bytes = kit::JpegCodec::encode(*lz::test::gradient(64, 64), 0.9);
    // Half of a proper JPEG still begins like one, so it is recognised as a picture and then found
    // damaged, unlike the case above.
    bytes.resize(bytes.size() / 2);
    return bytes;
  }());
  const std::string manyScans =
      pictures.putBytes("scans.jpg", lz::test::ManyScanJpeg::make(64, 64, kit::JpegCodec::kMaxScans + 1));
  const struct {
    std::string path;
    std::string why;
  } cases[] = {
      {notAPicture, "it is not a PNG or JPEG picture"},
      {cutShort, "it is damaged"},
      {manyScans, "it would take too long to decode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Cleared in each round, so that a device left by an earlier one cannot hide or fake a result.
    CaptureDevice::setDefaultVideoDevice(nullptr);
    const auto settings = lz::AppSettings::load([&](const std::string& name) -> std::optional<std::string> {
      if (name == "LANZHI_SETTINGS") return (pictures.path() / "none.json").string();
      if (name == "LANZHI_CAMERA_PICTURE") return c.path;
      return std::nullopt;
    });
    EXPECT_EQ(installMedia(settings), "the camera picture " + c.path + " cannot be used (" + c.why + "): the app has no camera");
    EXPECT_FALSE(CaptureDevice::defaultVideoDevice());
  }
}

// The start goes on while the picture is read: the camera comes when it is there.
TEST_F(ScanViewControllerTest, TheCameraPictureIsReadOffTheMainLoop) {
  CaptureDevice::setDefaultVideoDevice(nullptr);
  const std::string picture = pictures.putPng("camera.png", *lz::test::gradient(40, 30));
  const auto settings = lz::AppSettings::load([&](const std::string& name) -> std::optional<std::string> {
    if (name == "LANZHI_SETTINGS") return (pictures.path() / "none.json").string();
    if (name == "LANZHI_CAMERA_PICTURE") return picture;
    return std::nullopt;
  });
  std::optional<std::string> told;
  {
    // While the workers are held the picture cannot be read, so the five turns of the loop below
    // must pass without an answer and without a camera.
    lz::test::HeldWorkers held;
    lz::DesktopMedia::install(settings, [&](const std::string& problem) { told = problem; });
    for (int i = 0; i < 5; ++i) kit::RunLoop::main().runOnce();
    EXPECT_FALSE(told);
    EXPECT_FALSE(CaptureDevice::defaultVideoDevice());
  }
  // The workers are free again from the end of the block. The wait has a limit, so a picture that
  // is never read fails the test instead of hanging it.
  ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return told.has_value(); }, 30));
  EXPECT_EQ(told, "");
  auto installed = CaptureDevice::defaultVideoDevice();
  ASSERT_TRUE(installed && installed->picture());
  // The picture was 40 pixels wide but is installed at the screen's width in pixels: at a scale of
  // 2, a 375 point screen would give 750. Rounding covers a scale that leaves a fraction.
  EXPECT_EQ(installed->picture()->pixelWidth(),
            static_cast<int>(std::lround(kit::Screen::mainScreen().bounds().width() * kit::Screen::mainScreen().scale())));
}

}  // namespace
