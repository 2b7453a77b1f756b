/*
 * Checks the scanner's camera view by putting a real reader on a window, feeding it drawn camera
 * frames and reading back its layout and delegate calls. The fixture installs the default video
 * device before a reader is built and clears it afterwards, as that default outlives a single
 * test. A delivered frame is looked for at the delegate after driver.pump(), while the sweeping
 * line moves with driver.advance(). On the 375 by 667 screen the scan window spans 50.5 to 324.5
 * across and 196.5 to 470.5 down, and the positions used in the tests follow from that.
 */
#include "app/QRCodeReaderView.h"

#include "support/ScreenDriver.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/CaptureDevice.h"
#include "kit/media/QRCodeGenerator.h"
#include "kit/media/TestPictures.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kit::CaptureDevice;
using kit::Rect;
using lz::QRCodeReaderView;

// Keeps what the reader tells its delegate: the texts in order of arrival, and a count for each
// button, so a doubled call shows up as well as a lost one.
struct RecordingReaderDelegate : lz::QRCodeReaderViewDelegate {
  void readerScanResult(const std::string& result) override { results.push_back(result); }
  void backButtonClick() override { ++backs; }
  void photographButtonClick() override { ++photos; }

  std::vector<std::string> results;
  int backs = 0;
  int photos = 0;
};

// Compares with a tolerance because sides such as 302.496 have no exact binary form, so sums and
// quotients of them may differ in the last digits.
void expectRectNear(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
  EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
  EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
  EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

class QRCodeReaderViewTest : public ::testing::Test {
 protected:
  // The camera member is already built when this body runs, so a reader created in a test finds it
  // as the default device.
  explicit QRCodeReaderViewTest(kit::Size screen = {375, 667}) : driver(screen) {
    CaptureDevice::setDefaultVideoDevice(camera);
  }
  ~QRCodeReaderViewTest() override { CaptureDevice::setDefaultVideoDevice(nullptr); }

  // The reader at the size of the screen, on the window, with a recording delegate.
  std::shared_ptr<QRCodeReaderView> showReader() {
    auto reader = QRCodeReaderView::create(kit::Screen::mainScreen().bounds());
    reader->setDelegate(delegate);
    driver.window().addSubview(reader);
    driver.pump();
    return reader;
  }

  // A camera frame the size of the screen with a QR code at (x, y).
  static kit::ImagePtr frameWithCode(const std::string& text, int x, int y) {
    // The frame has one pixel for each point of the screen, so (x, y) is also the place on the
    // screen where the code would appear.
    const kit::Size screen = kit::Screen::mainScreen().bounds().size;
    auto frame = lz::test::whiteFrame(static_cast<int>(screen.width), static_cast<int>(screen.height));
    lz::test::paste(*frame, *kit::QRCodeGenerator::createQRCode(150, text), x, y);
    return frame;
  }

  // Found by the name of its image, as the reader is not asked for this button. Buttons without an
  // image are passed over before the name is read, and the result is null when none matches.
  std::shared_ptr<kit::Button> backButton() const {
    for (const auto& button : driver.findAll<kit::Button>()) {
      if (button->currentImage() && button->currentImage()->name() == "scan_icon_back_white") return button;
    }
    return nullptr;
  }

  test::ScreenDriver driver;
  std::shared_ptr<CaptureDevice> camera = CaptureDevice::create();
  std::shared_ptr<RecordingReaderDelegate> delegate = std::make_shared<RecordingReaderDelegate>();
};

// --- Geometry ---------------------------------------------------------------------------

struct ScreenCase {
  const char* name;
  kit::Size screen;
  double side;
};

// Adds a parameter to the existing fixture. GoogleTest sets the parameter before it constructs the
// fixture, so GetParam() can already choose the screen in the constructor.
class QRCodeReaderViewGeometryTest : public QRCodeReaderViewTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  QRCodeReaderViewGeometryTest() : QRCodeReaderViewTest(GetParam().screen) {}
};

TEST_P(QRCodeReaderViewGeometryTest, WindowIsCentredSquareAndInterestCoversExactlyIt) {
  const double W = GetParam().screen.width, H = GetParam().screen.height, s = GetParam().side;
  // The side grows with the width of the screen: 274 * 414 / 375 gives the 302.496 of the wider
  // case.
  const Rect window((W - s) / 2, (H - s) / 2, s, s);
  auto reader = showReader();

  expectRectNear(QRCodeReaderView::scanWindowRect(), window);
  expectRectNear(reader->scanZomeBack()->frame(), window);
  EXPECT_EQ(reader->scanZomeBack()->center(), (kit::Point{W / 2, H / 2}));

  // In the capture's own landscape coordinates, then back onto an upright frame of the screen.
  expectRectNear(reader->metadataOutput()->rectOfInterest(), Rect((H - s) / 2 / H, (W - s) / 2 / W, s / H, s / W));
  // The axes are swapped in the region of interest: for 375 by 667 its x is 196.5 / 667, about
  // 0.295, and its y is 50.5 / 375, about 0.135. Mapping it back must give the window at x 50.5
  // and y 196.5 again.
  expectRectNear(kit::CaptureMetadataOutput::regionInFrame(reader->metadataOutput()->rectOfInterest(),
                                                           static_cast<int>(W), static_cast<int>(H)),
                 window);

  // The masks leave exactly the window clear.
  const auto& views = reader->subviews();
  ASSERT_GE(views.size(), 7u);
  const double T = (H - s) / 2, L = (W - s) / 2;
  // The top mask starts below the 20 point strip, so it is 176.5 high on the smaller screen. The
  // bottom one starts at H - T, which equals T + s, the lower edge of the window.
  expectRectNear(views[2]->frame(), Rect(0, 20, W, T - 20));
  expectRectNear(views[3]->frame(), Rect(0, T, L, s));
  expectRectNear(views[4]->frame(), Rect(W - L, T, L, s));
  expectRectNear(views[5]->frame(), Rect(0, H - T, W, T));
}

// The generator's text becomes part of the test's name, where GoogleTest accepts letters and
// digits but no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Screens, QRCodeReaderViewGeometryTest,
                         ::testing::Values(ScreenCase{"Width375", {375, 667}, 274},
                                           ScreenCase{"Width414", {414, 736}, 302.496}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

TEST_F(QRCodeReaderViewTest, OverlayIsStackedPreviewStripMasksFrameThenLine) {
  auto reader = showReader();
  const auto& views = reader->subviews();
  // An exact count, since the places in this list are the stacking order: a later view is drawn
  // over an earlier one.
  ASSERT_EQ(views.size(), 7u);
  EXPECT_EQ(views[0], reader->previewView());
  EXPECT_EQ(views[0]->frame(), reader->bounds());
  expectRectNear(views[1]->frame(), Rect(0, 0, 375, 20));
  EXPECT_EQ(views[1]->backgroundColor(), kit::Color::blackColor());
  for (std::size_t mask = 2; mask <= 5; ++mask) {
    EXPECT_EQ(views[mask]->backgroundColor(), kit::Color::rgb(0x66, 0x66, 0x66, 0.6)) << mask;
  }
  EXPECT_EQ(views[6], reader->scanZomeBack());
  EXPECT_EQ(reader->scanZomeBack()->borderWidth(), 2.5);
  EXPECT_EQ(reader->scanZomeBack()->borderColor(), kit::Color::whiteColor());

  // Title and back button in the top mask, hint and photo button in the bottom one.
  auto title = driver.find<kit::Label>("扫一扫");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->superview(), views[2]);
  expectRectNear(title->frame(), Rect(157, 12, 85, 20));
  EXPECT_EQ(title->font().pointSize(), 20);
  ASSERT_TRUE(backButton());
  EXPECT_EQ(backButton()->superview(), views[2]);
  auto hint = driver.find<kit::Label>("将取景框对准二维码,\n即可自动扫描。");
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->superview(), views[5]);
  EXPECT_EQ(hint->numberOfLines(), 0);
  auto photo = driver.find<kit::Button>("从相册中选取");
  ASSERT_EQ(photo, reader->photographButton());
  EXPECT_EQ(photo->superview(), views[5]);
  const double T = (667 - 274) / 2.0;
  // Measured inside the bottom mask, not on the screen: 196.5 - 20 - 100 puts the button at y
  // 76.5, which leaves 20 points below it.
  expectRectNear(photo->frame(), Rect((375 - 110) / 2.0, T - 20 - 100, 110, 100));

  EXPECT_FALSE(reader->readLineView());  // until the line first starts
  // Adding the reader to the window starts no line; its owner has to ask for it here.
  reader->loopDrawLine();
  EXPECT_EQ(reader->subviews().back(), reader->readLineView());
}

// --- Detection --------------------------------------------------------------------------

TEST_F(QRCodeReaderViewTest, CodeInsideTheWindowIsReportedEveryTimeItIsSeen) {
  auto reader = showReader();
  // Nothing here has called start(): being put on the window was enough to set the capture
  // running.
  ASSERT_TRUE(reader->session()->isRunning());
  EXPECT_EQ(reader->metadataOutput()->metadataObjectTypes(),
            (std::vector<kit::CodeType>{kit::CodeType::QR, kit::CodeType::EAN13, kit::CodeType::EAN8,
                                        kit::CodeType::Code128}));

  // A 150 wide code at (112, 258) ends at (262, 408), well within the window.
  camera->deliverFrame(*frameWithCode("INV-20417", 112, 258));
  driver.pump();
  EXPECT_EQ(delegate->results, (std::vector<std::string>{"INV-20417"}));

  // The view does not filter repeats nor stop itself: its delegate does.
  camera->deliverFrame(*frameWithCode("INV-20417", 112, 258));
  driver.pump();
  EXPECT_EQ(delegate->results.size(), 2u);

  reader->stop();
  camera->deliverFrame(*frameWithCode("INV-20417", 112, 258));
  driver.pump();
  EXPECT_EQ(delegate->results.size(), 2u);
  reader->start();
  camera->deliverFrame(*frameWithCode("INV-20417", 112, 258));
  driver.pump();
  EXPECT_EQ(delegate->results.size(), 3u);
}

TEST_F(QRCodeReaderViewTest, CodeOutsideTheWindowIsNotRead) {
  showReader();
  // The first code ends at y 175, above the window's top at 196.5; the second starts at y 500,
  // below its bottom at 470.5.
  camera->deliverFrame(*frameWithCode("top-left", 5, 25));
  camera->deliverFrame(*frameWithCode("bottom", 112, 500));
  driver.pump();
  EXPECT_TRUE(delegate->results.empty());
}

TEST_F(QRCodeReaderViewTest, OnlyTheFirstCodeOfADeliveryIsReported) {
  auto reader = showReader();
  // Handed straight to the reader's callback, without the camera, so that the order of the two
  // codes is fixed by the test.
  reader->captureOutput(*reader->metadataOutput(), {{kit::CodeType::EAN13, "6901234567892", {}},
                                                    {kit::CodeType::QR, "second", {}}});
  EXPECT_EQ(delegate->results, (std::vector<std::string>{"6901234567892"}));
}

TEST_F(QRCodeReaderViewTest, ButtonsReachTheDelegateAndNothingBreaksWithoutOne) {
  auto reader = showReader();
  ASSERT_TRUE(driver.tap(backButton()));
  ASSERT_TRUE(driver.tap(reader->photographButton()));
  EXPECT_EQ(delegate->backs, 1);
  EXPECT_EQ(delegate->photos, 1);

  delegate.reset();  // the view holds its delegate weakly
  EXPECT_FALSE(reader->delegate());
  EXPECT_TRUE(driver.tap(reader->photographButton()));
  // There is no one left to tell, so the check is that the frame passes through without a crash.
  camera->deliverFrame(*frameWithCode("nobody", 112, 258));
  driver.pump();
}

struct NoCameraCase {
  const char* name;
  bool hasCamera;
  bool accessGranted;
};

// A missing camera and a refused one must look the same from outside: the session runs without an
// input and looks for no code types, while the overlay and its buttons keep working.
TEST_F(QRCodeReaderViewTest, WithoutCameraTheOverlayAndButtonsStillWork) {
  for (const NoCameraCase c : {NoCameraCase{"no camera", false, true}, NoCameraCase{"access refused", true, false}}) {
    SCOPED_TRACE(c.name);
    camera->setAccessGranted(c.accessGranted);
    // Set before showReader(), because the reader looks for its camera while it is being set up.
    CaptureDevice::setDefaultVideoDevice(c.hasCamera ? camera : nullptr);
    *delegate = RecordingReaderDelegate{};
    auto reader = showReader();

    EXPECT_TRUE(reader->session()->isRunning());
    EXPECT_FALSE(reader->session()->input());
    EXPECT_TRUE(reader->metadataOutput()->metadataObjectTypes().empty());
    EXPECT_TRUE(driver.isShown("扫一扫"));
    EXPECT_TRUE(driver.tap(reader->photographButton()));
    EXPECT_TRUE(driver.tap(backButton()));
    EXPECT_EQ(delegate->photos, 1);
    EXPECT_EQ(delegate->backs, 1);
    // Sent even in the round where this camera is not the default device, to show that no path
    // from it to the delegate remains.
    camera->deliverFrame(*frameWithCode("unseen", 112, 258));
    driver.pump();
    EXPECT_TRUE(delegate->results.empty());
    // The window would otherwise keep this reader, and the next round's searches by text and image
    // could find the old overlay.
    reader->removeFromSuperview();
  }
}

// --- The line ---------------------------------------------------------------------------

TEST_F(QRCodeReaderViewTest, LineSweepsSevenPointsATickAndRestartsNearTheBottom) {
  auto reader = showReader();
  const double T = (667 - 274) / 2.0;
  reader->loopDrawLine();
  auto line = reader->readLineView();
  ASSERT_TRUE(line);
  // Fired at once: one step already taken.
  expectRectNear(line->frame(), Rect(70, T + 7, 240, 19));

  // 7 points a tick, 30 ticks a second, while the line's top is within s - 10 of T.
  for (int tick = 2; tick <= 38; ++tick) {
    // The line's top is at T + 259 on tick 37, and 259 + 10 is still within 274, so tick 38 may
    // move it on to T + 266.
    driver.advance(1.0 / 30);
    ASSERT_NEAR(line->frame().y(), T + 7 * tick, 1e-9) << tick;
  }
  // 266 + 10 > 274: back to the top, and the fresh timer steps at once.
  driver.advance(1.0 / 30);
  EXPECT_NEAR(line->frame().y(), T + 7, 1e-9);
  EXPECT_EQ(line->alpha(), 1);
  driver.advance(1.0 / 30);
  EXPECT_NEAR(line->frame().y(), T + 14, 1e-9);
}

TEST_F(QRCodeReaderViewTest, RepeatedLoopDrawLineLeavesOneTimer) {
  auto reader = showReader();
  const double T = (667 - 274) / 2.0;
  reader->loopDrawLine();
  auto first = reader->timer();
  reader->loopDrawLine();
  reader->loopDrawLine();
  // Starting again must end the earlier timer. With three timers alive, the ten ticks below would
  // move the line by 210 points instead of 70.
  EXPECT_FALSE(first->isValid());
  EXPECT_EQ(reader->readLineView()->frame().y(), T + 7);
  driver.advance(10.0 / 30);
  EXPECT_NEAR(reader->readLineView()->frame().y(), T + 7 + 70, 1e-9);
  // Start and stop switch the capture only.
  reader->stop();
  driver.advance(1.0 / 30);
  EXPECT_NEAR(reader->readLineView()->frame().y(), T + 84, 1e-9);
}

TEST_F(QRCodeReaderViewTest, LeavingTheWindowEndsTheLineAndFreesTheView) {
  auto reader = showReader();
  reader->loopDrawLine();
  auto timer = reader->timer();
  auto line = reader->readLineView();
  // The timer and the line are still held by this test when the reader expires at the end, so
  // neither of them may own the reader.
  std::weak_ptr<QRCodeReaderView> weakReader = reader;

  // Drops the window's hold on the reader and must also end the timer, which would otherwise go on
  // stepping a line nobody sees.
  reader->removeFromSuperview();
  EXPECT_FALSE(timer->isValid());
  const double stoppedAt = line->frame().y();
  driver.advance(1);
  EXPECT_EQ(line->frame().y(), stoppedAt);

  reader.reset();
  EXPECT_TRUE(weakReader.expired());
}

// --- Colours ----------------------------------------------------------------------------

TEST(QRCodeReaderViewColorTest, HexTextReadAsOneNumber) {
  // The whole text is read as one hexadecimal number with blue in its lowest byte. So "12zz" gives
  // 0x000012, which is blue 0x12 with no red or green, rather than red 0x12.
  struct Case {
    std::optional<std::string> text;
    kit::Color expected;
  };
  const Case cases[] = {
      {"666666", kit::Color::rgb(0x66, 0x66, 0x66)},
      {"ffffff", kit::Color::whiteColor()},
      {"0xFF8000", kit::Color::rgb(255, 128, 0)},
      {"  12ab34", kit::Color::rgb(0x12, 0xab, 0x34)},
      {"12zz", kit::Color::rgb(0, 0, 0x12)},  // the digits before the first non-digit
      {"zz", kit::Color::blackColor()},
      {"", kit::Color::blackColor()},
      {std::nullopt, kit::Color::blackColor()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.value_or("(absent)"));
    const kit::Color color = QRCodeReaderView::colorFromHexRGB(c.text);
    EXPECT_EQ(color.red255(), c.expected.red255());
    EXPECT_EQ(color.green255(), c.expected.green255());
    EXPECT_EQ(color.blue255(), c.expected.blue255());
    EXPECT_EQ(color.alpha(), 1);
  }
}

}  // namespace
