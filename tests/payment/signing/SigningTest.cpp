#include "kit/foundation/Crypto.h"
#include "kit/foundation/DocumentsFolder.h"
#include "kit/foundation/DriveCalls.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "payment/AlipayBridge.h"
#include "payment/PaymentTestKeys.h"
#include "payment/signing/Base64.h"
#include "payment/signing/MD5DataSigner.h"
#include "payment/signing/Order.h"
#include "payment/signing/RSADataSigner.h"
#include "payment/signing/RSADataVerifier.h"
#include "payment/signing/SignatureFunctions.h"
#include "sdk/AlipayClient.h"
#include "support/HeldCallThreads.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace lz::test {
namespace {

namespace fs = std::filesystem;

class SigningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lanzhi-signing-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    if (const char* saved = std::getenv("LANZHI_DATA_DIR")) savedDataDir_ = saved;
    ::setenv("LANZHI_DATA_DIR", dir_.c_str(), 1);
    AlipayBridge::reset();
    sdk::AlipayClient::shared().reset();
  }
  void TearDown() override {
    kit::DriveCalls::shared().settle();  // no key file is written into the folder as it goes
    AlipayBridge::reset();
    sdk::AlipayClient::shared().reset();
    if (savedDataDir_) {
      ::setenv("LANZHI_DATA_DIR", savedDataDir_->c_str(), 1);
    } else {
      ::unsetenv("LANZHI_DATA_DIR");
    }
    fs::remove_all(dir_);
  }

  static unsigned modeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
  }
  // Whether the key files asked for are written (the calls that write them are done).
  static bool keyFilesWritten() {
    return kit::RunLoop::main().runUntil([] { return kit::DriveCalls::shared().isIdle(); }, 30);
  }
  static std::string contentOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  // A signature as the signer gives it, its URL escaping undone.
  static std::string plainSignature(const std::string& escaped) {
    return kit::text::percentDecode(escaped).value_or("");
  }

  fs::path dir_;
  std::optional<std::string> savedDataDir_;
};

TEST_F(SigningTest, OrderTextHoldsTheSetFieldsInTheirFixedOrder) {
  struct Case {
    const char* name;
    Order order;
    const char* text;
  };
  Order full;
  full.partner = "2088";
  full.seller = "s@x";
  full.tradeNO = "T1";
  full.productName = "水";
  full.productDescription = "a&b";
  full.amount = "0.01";
  full.notifyURL = "https://n.example/";
  full.service = "mobile.securitypay.pay";
  full.paymentType = "1";
  full.inputCharset = "utf-8";
  full.itBPay = "30m";
  full.showUrl = "m.alipay.com";
  full.enablePaymethod = "never written";
  full.rsaDate = "2026-01-01";
  full.appID = "app";
  full.extraParams().emplace_back("extra", "e");
  Order partnerAndService;
  partnerAndService.partner = "P";
  partnerAndService.service = "S";
  Order sellerOnly;
  sellerOnly.seller = "S";
  Order emptyButSet;
  emptyButSet.partner = "";
  emptyButSet.amount = "";
  const Case cases[] = {
      {"all", full,
       "partner=\"2088\"&seller_id=\"s@x\"&out_trade_no=\"T1\"&subject=\"水\"&body=\"a&b\"&total_fee=\"0.01\""
       "&notify_url=\"https://n.example/\"&service=\"mobile.securitypay.pay\"&payment_type=\"1\""
       "&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"&sign_date=\"2026-01-01\""
       "&app_id=\"app\"&extra=\"e\""},
      {"partner and service", partnerAndService, "partner=\"P\"&service=\"S\""},
      {"seller only", sellerOnly, "&seller_id=\"S\""},
      {"set but empty", emptyButSet, "partner=\"\"&total_fee=\"\""},
      {"nothing", Order(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.order.description(), c.text);
  }
}

TEST_F(SigningTest, KeysBecomePemTextLineByLine) {
  const RSADataSigner signer("");
  const std::string body158(158, 'A');
  EXPECT_EQ(signer.formatPrivateKey(body158), "-----BEGIN RSA PRIVATE KEY-----\n" + std::string(79, 'A') + "\n" +
                                                  std::string(79, 'A') + "\n\n-----END RSA PRIVATE KEY-----");
  EXPECT_EQ(signer.formatPrivateKey("AB\r\nC\nD"), "-----BEGIN RSA PRIVATE KEY-----\nABCD\n-----END RSA PRIVATE KEY-----");
  const RSADataVerifier verifier("");
  EXPECT_EQ(verifier.formatPublicKey(std::string(80, 'B')), "-----BEGIN PUBLIC KEY-----\n" + std::string(76, 'B') +
                                                                "\nBBBB\n-----END PUBLIC KEY-----\n");
  EXPECT_EQ(signer.urlEncodedString("a+b/c=d e!*'();:@&$,?%#[]~-_."),
            "a%2Bb%2Fc%3Dd%20e%21%2A%27%28%29%3B%3A%40%26%24%2C%3F%25%23%5B%5D~-_.");
}

TEST_F(SigningTest, ASignatureVerifiesWithTheMatchingPublicKeyOnly) {
  const auto& key = PaymentTestKeys::ofBits(2048);
  const auto& otherKey = PaymentTestKeys::ofBits(1024);
  const std::string text = "partner=\"2088\"&subject=\"岚芷\"";
  auto signature = NewRSADataSignerForKey(key.privateBody)->signString(text);
  ASSERT_TRUE(signature);
  EXPECT_EQ(signature->find_first_of("+/="), std::string::npos) << "escaped for a URL";
  const std::string plain = plainSignature(*signature);
  EXPECT_EQ(kit::crypto::base64Decode(plain).value_or("").size(), 256u);

  EXPECT_TRUE(RSADataVerifier(key.publicBody).verifyString(text, plain));
  EXPECT_FALSE(RSADataVerifier(key.publicBody).verifyString(text + " ", plain));
  EXPECT_FALSE(RSADataVerifier(otherKey.publicBody).verifyString(text, plain));
  EXPECT_FALSE(RSADataVerifier(key.publicBody).verifyString(text, "not base64!"));
  EXPECT_FALSE(RSADataVerifier("").verifyString(text, plain));
  EXPECT_EQ(RSADataSigner(key.privateBody).algorithmName(), "RSA");
  EXPECT_EQ(RSADataVerifier(key.publicBody).algorithmName(), "RSA");

  // The text is signed up to its first zero byte.
  auto cut = NewRSADataSignerForKey(key.privateBody)->signString(std::string("abc\0def", 7));
  ASSERT_TRUE(cut);
  EXPECT_TRUE(RSADataVerifier(key.publicBody).verifyString("abc", plainSignature(*cut)));
}

TEST_F(SigningTest, KeyFilesArePrivateInAPrivateDocumentsFolder) {
  const auto& key = PaymentTestKeys::ofBits(1024);
  ASSERT_TRUE(NewRSADataSignerForKey(key.privateBody)->signString("x"));
  RSADataVerifier(key.publicBody).verifyString("x", "AAAA");
  ASSERT_TRUE(keyFilesWritten());
  const fs::path documents = kit::DocumentsFolder::path();
  EXPECT_EQ(documents, dir_ / "Documents");
  EXPECT_EQ(modeOf(documents), 0700u);
  EXPECT_EQ(modeOf(documents / "AlixPay-RSAPrivateKey"), 0600u);
  EXPECT_EQ(modeOf(documents / "AlixPay-RSAPublicKey"), 0600u);
}

// The signature is the one the key's file gives, byte for byte, however the file fares: the
// key is signed with from memory, and its file is written on a thread made for waiting.
TEST_F(SigningTest, SigningAndCheckingNeverWaitForTheKeyFiles) {
  const auto& key = PaymentTestKeys::ofBits(2048);
  const auto& laterKey = PaymentTestKeys::ofBits(1024);
  const std::string text = "partner=\"2088\"&total_fee=\"0.01\"";
  const RSADataSigner signer(key.privateBody);
  ASSERT_TRUE(kit::DocumentsFolder::writePrivateFile("reference", signer.formatPrivateKey(key.privateBody)));
  std::array<unsigned char, RSADataSigner::kSignatureBufferSize> fromFile{};
  std::size_t length = 0;
  ASSERT_EQ(RSASignSHA1FromKeyFile(text, fromFile, length, kit::DocumentsFolder::pathFor("reference")), 1);
  const std::string fromFileBytes(reinterpret_cast<const char*>(fromFile.data()), length);
  const std::string expected = signer.urlEncodedString(EncodeBase64ToString(fromFileBytes));
  const fs::path privateFile = fs::path(kit::DocumentsFolder::path()) / RSADataSigner::kKeyFileName;
  const fs::path publicFile = fs::path(kit::DocumentsFolder::path()) / RSADataVerifier::kKeyFileName;
  {
    SCOPED_TRACE("the data folder's writes held");
    HeldCallThreads held;
    EXPECT_EQ(signer.signString(text), expected);
    EXPECT_TRUE(RSADataVerifier(key.publicBody).verifyString(text, plainSignature(expected)));
    // Asked later, its key file is the one left.
    EXPECT_TRUE(RSADataSigner(laterKey.privateBody).signString(text));
    EXPECT_FALSE(fs::exists(privateFile)) << "written on the signing thread";
    EXPECT_FALSE(fs::exists(publicFile)) << "written on the checking thread";
  }
  ASSERT_TRUE(keyFilesWritten());
  EXPECT_EQ(contentOf(privateFile), signer.formatPrivateKey(laterKey.privateBody));
  EXPECT_EQ(contentOf(publicFile), RSADataVerifier("").formatPublicKey(key.publicBody));
  EXPECT_EQ(modeOf(privateFile), 0600u);
  EXPECT_EQ(modeOf(publicFile), 0600u);

  SCOPED_TRACE("a data folder where nothing can be written");
  const fs::path notAFolder = dir_ / "not-a-folder";
  std::ofstream(notAFolder) << "a file";
  ::setenv("LANZHI_DATA_DIR", (notAFolder / "data").c_str(), 1);
  EXPECT_EQ(signer.signString(text), expected);
  EXPECT_TRUE(RSADataVerifier(key.publicBody).verifyString(text, plainSignature(expected)));
  EXPECT_FALSE(RSADataVerifier(laterKey.publicBody).verifyString(text, plainSignature(expected)));
  ASSERT_TRUE(keyFilesWritten());
}

TEST_F(SigningTest, KeysThatCannotSignGiveNoSignature) {
  const auto& big = PaymentTestKeys::ofBits(4096);
  const auto& key = PaymentTestKeys::ofBits(1024);
  struct Case {
    const char* name;
    std::string privateKey;
  };
  const Case cases[] = {
      {"longer than the 256-byte buffer", big.privateBody},
      {"no key", ""},
      {"not a key", "QUJDRA=="},
      {"a public key", key.publicBody},
      {"damaged", key.privateBody.substr(0, key.privateBody.size() / 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(NewRSADataSignerForKey(c.privateKey)->signString("text"));
  }

  // The plain function refuses a key longer than the buffer before writing anything.
  ASSERT_TRUE(kit::DocumentsFolder::writePrivateFile("big", RSADataSigner("").formatPrivateKey(big.privateBody)));
  std::vector<unsigned char> buffer(300, 0xAB);
  std::size_t length = 7;
  EXPECT_EQ(RSASignSHA1FromKeyFile("text", std::span(buffer.data(), 256), length, kit::DocumentsFolder::pathFor("big")),
            0);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xAB), 300);
}

TEST_F(SigningTest, Base64BufferDecoding) {
  struct Case {
    const char* input;
    std::size_t givenSize;
    int answer;
    std::size_t sizeAfter;
    std::string bytes;
  };
  const Case cases[] = {
      {"TWFu", 0, kBase64BufferTooSmall, 3, ""},
      {"TWFu", 3, 0, 3, "Man"},
      {"TQ==", 3, 0, 1, "M"},
      {"TWE=", 3, 0, 2, "Ma"},
      {"TW\r\nFu\n", 3, 0, 3, "Man"},
      {"TWFu\r", 3, kBase64InvalidCharacter, 3, ""},
      {"T=Fu", 3, kBase64InvalidCharacter, 3, ""},
      {"T===", 3, kBase64InvalidCharacter, 3, ""},
      {"TW-u", 3, kBase64InvalidCharacter, 3, ""},
      {"TW\xC3\xA9", 3, kBase64InvalidCharacter, 3, ""},
      {"", 9, 0, 9, ""},
      {"\n\r\n", 9, 0, 9, ""},
      {"TWFuTWFu", 5, kBase64BufferTooSmall, 6, ""},
      {"TWFuT", 4, 0, 3, "Man"},  // a group left incomplete gives nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string input = c.input;
    std::vector<unsigned char> output(c.givenSize + 4, 0xEE);
    std::size_t size = c.givenSize;
    EXPECT_EQ(DecodeBase64Buffer(output.data(), size, reinterpret_cast<const unsigned char*>(input.data()),
                                 input.size()),
              c.answer);
    EXPECT_EQ(size, c.sizeAfter);
    EXPECT_EQ(std::string(output.begin(), output.begin() + static_cast<long>(c.bytes.size())), c.bytes);
    for (std::size_t i = c.bytes.size(); i < output.size(); ++i) {
      EXPECT_EQ(output[i], 0xEE) << "written past the decoded bytes";
    }
  }
  std::size_t size = 0;
  EXPECT_EQ(DecodeBase64Buffer(nullptr, size, reinterpret_cast<const unsigned char*>("TWFu"), 4), kBase64BufferTooSmall);
  EXPECT_EQ(size, 3u);
}

TEST_F(SigningTest, Base64TextToBytes) {
  const std::pair<const char*, std::string> decodeStringCases[] = {
      {"TWFu", "Man"}, {"TQ==", "M"}, {"", ""}, {"T=Fu", ""}, {"TW\nFu", "Man"}};
  for (const auto& [text, bytes] : decodeStringCases) EXPECT_EQ(Base64::decodeString(text), bytes) << text;
  const std::pair<const char*, std::string> toDataCases[] = {
      {"TWFu", "Man"}, {"TQ==", "M"}, {"TWE=", "Ma"}, {"", ""}, {"TWF", ""}, {"====", ""}, {"TW!u", ""}};
  for (const auto& [text, bytes] : toDataCases) EXPECT_EQ(DecodeBase64ToData(text), bytes) << text;
  EXPECT_EQ(EncodeBase64ToString("Man?"), "TWFuPw==");
  EXPECT_EQ(MD5DataSigner().signString("anything"), std::string());
  EXPECT_EQ(MD5DataSigner().algorithmName(), "MD5");
}

TEST_F(SigningTest, TheClientSidePathPaysASignedOrderAndTheResultSettlesItOnce) {
  const auto& key = PaymentTestKeys::ofBits(1024);
  std::vector<bool> outcomes;
  auto record = [&outcomes](bool paid) { outcomes.push_back(paid); };

  AlipayBridge::zqAdd_sendPayRequestWithOrderID("T1", "水", "两箱", "9.90", "https://n.example/", "YX", record);
  EXPECT_EQ(outcomes, std::vector<bool>{false}) << "nothing registered";
  AlipayBridge::zqAdd_registerAlipayWithPartnerID("2088", "", key.privateBody);
  AlipayBridge::zqAdd_sendPayRequestWithOrderID("T1", "水", "两箱", "9.90", "https://n.example/", "YX", record);
  EXPECT_EQ(outcomes, (std::vector<bool>{false, false})) << "no seller";
  AlipayBridge::zqAdd_registerAlipayWithPartnerID("2088", "s@x", "QUJDRA==");
  AlipayBridge::zqAdd_sendPayRequestWithOrderID("T1", "水", "两箱", "9.90", "https://n.example/", "YX", record);
  EXPECT_EQ(outcomes, (std::vector<bool>{false, false, false})) << "a key that cannot sign";
  EXPECT_TRUE(sdk::AlipayClient::shared().payments().empty());

  AlipayBridge::zqAdd_registerAlipayWithPartnerID("2088", "s@x", key.privateBody);
  outcomes.clear();
  AlipayBridge::zqAdd_sendPayRequestWithOrderID("T1", "水", "两箱", "9.90", "https://n.example/", "YX", record);
  ASSERT_EQ(sdk::AlipayClient::shared().payments().size(), 1u);
  const auto& paid = sdk::AlipayClient::shared().payments()[0];
  EXPECT_EQ(paid.scheme, "YX");
  const std::string info =
      "partner=\"2088\"&seller_id=\"s@x\"&out_trade_no=\"T1\"&subject=\"水\"&body=\"两箱\"&total_fee=\"9.90\""
      "&notify_url=\"https://n.example/\"&service=\"mobile.securitypay.pay\"&_input_charset=\"utf-8\"";
  ASSERT_EQ(paid.orderString.rfind(info + "&sign=\"", 0), 0u) << paid.orderString;
  const std::string tail = "\"&sign_type=\"RSA\"";
  ASSERT_TRUE(paid.orderString.ends_with(tail));
  const std::string signature = paid.orderString.substr(info.size() + 7, paid.orderString.size() - info.size() - 7 -
                                                                              tail.size());
  EXPECT_TRUE(RSADataVerifier(key.publicBody).verifyString(info, plainSignature(signature)));
  EXPECT_TRUE(outcomes.empty()) << "the result is still to come";

  ASSERT_TRUE(sdk::AlipayClient::shared().simulatePaymentResult(sdk::AlipayClient::resultDictionary("9000", "")));
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  AlipayBridge::_zqAdd_checkResultWithDict(sdk::AlipayClient::resultDictionary("9000", ""));
  EXPECT_EQ(outcomes, std::vector<bool>{true}) << "the slot was emptied";

  AlipayBridge::zqAdd_sendPayRequestWithOrderID("T2", "水", "两箱", "9.90", "https://n.example/", "YX", nullptr);
  EXPECT_EQ(sdk::AlipayClient::shared().payments().size(), 1u) << "nothing without a completion";
}

TEST_F(SigningTest, AStandbyResultSettlesTheKeptCompletionOnceByItsStatusAlone) {
  struct Case {
    kit::Json result;
    bool paid;
  };
  const Case cases[] = {
      {sdk::AlipayClient::resultDictionary("9000", ""), true},
      {{{"resultStatus", 9000}}, true},
      {sdk::AlipayClient::resultDictionary("9000abc", "success=\"false\""), true},
      {sdk::AlipayClient::resultDictionary("6001", "success=\"true\""), false},
      {kit::Json::object(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result.dump());
    std::vector<bool> outcomes;
    AlipayBridge::zqAdd_sendPayWithOrderInfo("signed", "YX", [&outcomes](bool paid) { outcomes.push_back(paid); });
    AlipayBridge::zqAdd_handleOpenURL("YX://safepay/?result");
    ASSERT_TRUE(sdk::AlipayClient::shared().simulateStandbyResult(c.result));
    EXPECT_EQ(outcomes, std::vector<bool>{c.paid});
    AlipayBridge::zqAdd_handleOpenURL("YX://safepay/?again");
    ASSERT_TRUE(sdk::AlipayClient::shared().simulateStandbyResult(c.result));
    EXPECT_EQ(outcomes, std::vector<bool>{c.paid}) << "a second result finds the slot empty";
  }
}

}  // namespace
}  // namespace lz::test
