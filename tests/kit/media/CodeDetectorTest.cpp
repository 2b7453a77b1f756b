#include "kit/media/CodeDetector.h"
#include "kit/media/QRCodeGenerator.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using kit::CodeDetector;
using kit::CodeType;
using kit::QRCodeGenerator;

const std::vector<CodeType> kAllTypes = {CodeType::QR, CodeType::EAN13, CodeType::EAN8, CodeType::Code128};

TEST(QRCodeGeneratorTest, SquareCodeFillsTheRequestedSizeWithHardModuleEdges) {
  auto code = QRCodeGenerator::createQRCode(1024, "AB12CD");
  ASSERT_TRUE(code);
  EXPECT_EQ(code->pixelWidth(), 1024);
  EXPECT_EQ(code->pixelHeight(), 1024);
  EXPECT_EQ(code->scale(), 1.0);
  std::set<std::uint8_t> greys;
  for (std::size_t i = 0; i < code->rgba().size(); i += 4) {
    EXPECT_EQ(code->rgba()[i], code->rgba()[i + 1]);
    EXPECT_EQ(code->rgba()[i], code->rgba()[i + 2]);
    EXPECT_EQ(code->rgba()[i + 3], 255);
    greys.insert(code->rgba()[i]);
  }
  EXPECT_EQ(greys, (std::set<std::uint8_t>{0, 255}));
}

TEST(QRCodeGeneratorTest, ScaleIsSizeOverModulesWithoutRounding) {
  const auto modules = QRCodeGenerator::modules("x");
  ASSERT_FALSE(modules.empty());
  const int side = static_cast<int>(modules.size());
  EXPECT_EQ(side, 21 + 2 * QRCodeGenerator::kQuietZone);
  auto code = QRCodeGenerator::createQRCode(100, "x");
  ASSERT_TRUE(code);
  EXPECT_EQ(code->pixelWidth(), 100);  // 23 modules x 4.35 pixels
  // The quiet zone is white, the finder pattern's corner black.
  const double scale = 100.0 / side;
  auto greyAt = [&](double mx, double my) {
    int px = static_cast<int>((mx + 0.5) * scale);
    int py = static_cast<int>((my + 0.5) * scale);
    return code->rgba()[(static_cast<std::size_t>(py) * code->pixelWidth() + px) * 4];
  };
  EXPECT_EQ(greyAt(0, 0), 255);
  EXPECT_EQ(greyAt(QRCodeGenerator::kQuietZone, QRCodeGenerator::kQuietZone), 0);
}

TEST(QRCodeGeneratorTest, PixelsAPointGiveTheSameSizeInPointsWithMorePixels) {
  auto code = QRCodeGenerator::createQRCode(168, "AB12CD", 2);
  ASSERT_TRUE(code);
  EXPECT_EQ(code->scale(), 2.0);
  EXPECT_EQ(code->pixelWidth(), 336);
  EXPECT_EQ(code->size().width, 168);
  EXPECT_EQ(CodeDetector::detectQRCodes(*code).at(0).stringValue, "AB12CD");
  EXPECT_FALSE(QRCodeGenerator::createQRCode(168, "AB12CD", 0));
}

TEST(QRCodeGeneratorTest, NothingToEncodeGivesNoImage) {
  EXPECT_FALSE(QRCodeGenerator::createQRCode(1024, ""));
  EXPECT_FALSE(QRCodeGenerator::createQRCode(0, "abc"));
  EXPECT_FALSE(QRCodeGenerator::createQRCode(-5, "abc"));
  EXPECT_FALSE(QRCodeGenerator::createQRCode(1024, std::string(8000, 'x')));
}

TEST(CodeDetectorTest, GeneratedQRCodeIsReadBack) {
  for (const std::string text : {"INV-0042", "岚芷云集 邀请码 8866", "https://example.com/a?b=c&d=e"}) {
    auto code = QRCodeGenerator::createQRCode(300, text);
    ASSERT_TRUE(code);
    auto found = CodeDetector::detectQRCodes(*code);
    ASSERT_EQ(found.size(), 1u) << text;
    EXPECT_EQ(found[0].type, CodeType::QR);
    EXPECT_EQ(found[0].stringValue, text);
  }
}

TEST(CodeDetectorTest, CodeOutsideTheRegionIsNotReported) {
  auto frame = lz::test::whiteFrame(375, 667);
  lz::test::paste(*frame, *QRCodeGenerator::createQRCode(120, "corner"), 5, 5);
  const kit::Rect centre(50, 196, 274, 274);
  EXPECT_TRUE(CodeDetector::detect(*frame, kAllTypes, centre).empty());
  ASSERT_EQ(CodeDetector::detect(*frame, kAllTypes).size(), 1u);

  lz::test::paste(*frame, *QRCodeGenerator::createQRCode(150, "centre"), 112, 258);
  auto found = CodeDetector::detect(*frame, kAllTypes, centre);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].stringValue, "centre");
  EXPECT_TRUE(centre.contains(found[0].bounds.origin));  // frame coordinates, not the region's
}

TEST(CodeDetectorTest, BarCodesAreReadInFramesButNotInStills) {
  struct Case {
    ZXing::BarcodeFormat format;
    std::string text;
    CodeType type;
  };
  const std::vector<Case> cases = {
      {ZXing::BarcodeFormat::EAN13, "6901234567892", CodeType::EAN13},
      {ZXing::BarcodeFormat::EAN8, "96385074", CodeType::EAN8},
      {ZXing::BarcodeFormat::Code128, "SF1234567890", CodeType::Code128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto picture = lz::test::barcode(c.format, c.text, 300, 100);
    auto found = CodeDetector::detect(*picture, kAllTypes);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].type, c.type);
    EXPECT_EQ(found[0].stringValue, c.text);
    EXPECT_TRUE(CodeDetector::detectQRCodes(*picture).empty());
    EXPECT_TRUE(CodeDetector::detect(*picture, {CodeType::QR}).empty());
  }
}

TEST(CodeDetectorTest, StillWithTwoQRCodesGivesBoth) {
  auto still = lz::test::whiteFrame(500, 240);
  lz::test::paste(*still, *QRCodeGenerator::createQRCode(200, "first"), 10, 20);
  lz::test::paste(*still, *QRCodeGenerator::createQRCode(200, "second"), 280, 20);
  auto found = CodeDetector::detectQRCodes(*still);
  std::set<std::string> texts;
  for (const auto& code : found) texts.insert(code.stringValue);
  EXPECT_EQ(texts, (std::set<std::string>{"first", "second"}));
}

TEST(CodeDetectorTest, EmptyOrDegenerateInputFindsNothing) {
  auto frame = lz::test::whiteFrame(100, 100);
  EXPECT_TRUE(CodeDetector::detect(*frame, {}).empty());
  EXPECT_TRUE(CodeDetector::detect(*frame, kAllTypes, kit::Rect(500, 500, 10, 10)).empty());
  EXPECT_TRUE(CodeDetector::detect(kit::Image(0, 0, {}), kAllTypes).empty());
}

}  // namespace
