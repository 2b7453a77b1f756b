/*
 * Runs the code scanner's capture chain without a real camera: a test puts a device in place,
 * builds a session with an input and a metadata output, and hands the device pictures with a QR
 * code pasted in. Reports reach the delegate only when the main run loop turns, so the tests call
 * runOnce after a frame before judging what arrived. The default device and the main loop are
 * shared by the whole process, and the fixture puts both back after a test.
 */
#include "kit/foundation/RunLoop.h"
#include "kit/media/CaptureSession.h"
#include "kit/media/QRCodeGenerator.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

namespace {

using kit::CaptureDevice;
using kit::CaptureMetadataOutput;
using kit::CaptureSession;
using kit::CodeType;
using kit::MetadataObject;
using kit::Rect;

// Keeps one entry per callback, so the tests can tell the number of reports from the number of
// codes in a report.
struct RecordingDelegate : kit::CaptureMetadataOutputObjectsDelegate {
  void captureOutput(CaptureMetadataOutput&, const std::vector<MetadataObject>& objects) override {
    reports.push_back(objects);
  }
  std::vector<std::vector<MetadataObject>> reports;
};

const std::vector<CodeType> kWanted = {CodeType::QR, CodeType::EAN13, CodeType::EAN8, CodeType::Code128};

// The scanner's window on a 375 x 667 screen: 274 square, centred; the rectangle of
// interest exchanges the axes.
const double W = 375, H = 667, S = 274;
const Rect kWindowInterest((H - S) / 2 / H, (W - S) / 2 / W, S / H, S / W);

class CaptureSessionTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CaptureDevice::setDefaultVideoDevice(nullptr);
    kit::RunLoop::main().reset();
  }

  // Builds a session the way the camera view does.
  void build() {
    session = CaptureSession::create();
    session->setSessionPreset("High");
    // The default device may be null or lack access; the session is then left without an input but
    // can still be started.
    session->addInput(CaptureDevice::defaultVideoDevice());
    output = CaptureMetadataOutput::create();
    output->setMetadataObjectsDelegate(delegate);
    output->setRectOfInterest(kWindowInterest);
    session->addOutput(output);
    // Set once input and output are both in the session. Without a usable input no types are
    // available, and the list stays empty whatever is asked for here.
    output->setMetadataObjectTypes(kWanted);
    session->startRunning();
  }

  // Asks for a code of size 150. Placed at 112, 258 it sits at the middle of the frame, inside the
  // window; at 5, 5 it ends near 155, above the window's top edge at 196.5.
  kit::ImagePtr frameWithCodeAt(const std::string& text, int x, int y) {
    auto frame = lz::test::whiteFrame(375, 667);
    lz::test::paste(*frame, *kit::QRCodeGenerator::createQRCode(150, text), x, y);
    return frame;
  }

  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::shared_ptr<CaptureSession> session;
  std::shared_ptr<CaptureMetadataOutput> output;
};

TEST_F(CaptureSessionTest, InterestRectangleCoversExactlyTheCentredWindow) {
  const Rect region = CaptureMetadataOutput::regionInFrame(kWindowInterest, 375, 667);
  EXPECT_NEAR(region.x(), (W - S) / 2, 1e-9);
  EXPECT_NEAR(region.y(), (H - S) / 2, 1e-9);
  EXPECT_NEAR(region.width(), S, 1e-9);
  EXPECT_NEAR(region.height(), S, 1e-9);
  // Off-centre: x of the interest runs down the frame, y runs from its right edge.
  const Rect corner = CaptureMetadataOutput::regionInFrame(Rect(0, 0, 0.5, 0.25), 400, 800);
  // A centred window looks the same from either side, so only this case shows the flip: the width
  // is 0.25 * 400 = 100, the left edge (1 - 0 - 0.25) * 400 = 300, and the height 0.5 * 800 = 400.
  EXPECT_EQ(corner, Rect(300, 0, 100, 400));
}

TEST_F(CaptureSessionTest, CodeInTheWindowIsReportedOnTheMainLoop) {
  CaptureDevice::setDefaultVideoDevice(CaptureDevice::create());
  build();
  EXPECT_EQ(output->metadataObjectTypes(), kWanted);

  CaptureDevice::defaultVideoDevice()->deliverFrame(*frameWithCodeAt("WB-778812", 112, 258));
  EXPECT_TRUE(delegate->reports.empty());  // not inside deliverFrame
  kit::RunLoop::main().runOnce();
  // Stops the test if nothing arrived, since the lines below index into the reports.
  ASSERT_EQ(delegate->reports.size(), 1u);
  ASSERT_FALSE(delegate->reports[0].empty());
  EXPECT_EQ(delegate->reports[0][0].stringValue, "WB-778812");
  EXPECT_EQ(delegate->reports[0][0].type, CodeType::QR);
}

TEST_F(CaptureSessionTest, CodeOutsideTheWindowOrWhileStoppedIsNotReported) {
  CaptureDevice::setDefaultVideoDevice(CaptureDevice::create());
  build();
  auto device = CaptureDevice::defaultVideoDevice();
  device->deliverFrame(*frameWithCodeAt("outside", 5, 5));
  kit::RunLoop::main().runOnce();
  EXPECT_TRUE(delegate->reports.empty());

  session->stopRunning();
  EXPECT_FALSE(session->isRunning());
  device->deliverFrame(*frameWithCodeAt("inside", 112, 258));
  kit::RunLoop::main().runOnce();
  EXPECT_TRUE(delegate->reports.empty());

  session->startRunning();
  device->deliverFrame(*frameWithCodeAt("inside", 112, 258));
  kit::RunLoop::main().runOnce();
  // Exactly one report: the frame delivered while the session was stopped was dropped, not kept
  // for the restart.
  EXPECT_EQ(delegate->reports.size(), 1u);
}

TEST_F(CaptureSessionTest, WithoutCameraOrAccessTheSessionRunsAndNeverReports) {
  // The first round has no default device at all, the second has one whose access is refused. Both
  // must end the same way, and build replaces the session and output each time.
  for (bool deviceExists : {false, true}) {
    SCOPED_TRACE(deviceExists);
    auto device = CaptureDevice::create();
    device->setAccessGranted(false);
    CaptureDevice::setDefaultVideoDevice(deviceExists ? device : nullptr);
    build();
    EXPECT_TRUE(session->isRunning());
    EXPECT_FALSE(session->input());
    EXPECT_TRUE(output->availableMetadataObjectTypes().empty());
    EXPECT_TRUE(output->metadataObjectTypes().empty());
    device->deliverFrame(*frameWithCodeAt("inside", 112, 258));
    kit::RunLoop::main().runOnce();
    EXPECT_TRUE(delegate->reports.empty());
  }
}

TEST_F(CaptureSessionTest, DeviceHasNoTorch) {
  auto device = CaptureDevice::create();
  EXPECT_FALSE(device->hasTorch());
  EXPECT_FALSE(device->hasFlash());
  // Switching on a torch the device lacks is accepted and changes nothing.
  device->setTorchOn(true);
  EXPECT_FALSE(device->isTorchOn());
}

TEST_F(CaptureSessionTest, ReportForAGoneDelegateIsDropped) {
  CaptureDevice::setDefaultVideoDevice(CaptureDevice::create());
  build();
  CaptureDevice::defaultVideoDevice()->deliverFrame(*frameWithCodeAt("late", 112, 258));
  std::weak_ptr<RecordingDelegate> weak = delegate;
  // Drops the fixture's strong reference while the report is still waiting for the main loop. The
  // session and output live on, so the expired pointer at the end shows that neither keeps the
  // delegate alive.
  delegate.reset();
  kit::RunLoop::main().runOnce();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
