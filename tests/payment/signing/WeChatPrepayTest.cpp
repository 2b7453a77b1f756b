/*
 * Exercises the WeChat payment path from merchant registration to the request handed to the WeChat
 * client, with a local test server in the merchant interface's place. A test stubs the XML or JSON
 * reply first, then calls the bridge or the older handler, and finally inspects what the server
 * and the client recorded. Expected signatures are recomputed with the signing helpers or with
 * plain MD5 and SHA1 over a spelled-out text. Registration, the network interface source and the
 * client are reached through static calls, so the fixture's set-up and tear-down matter to the
 * tests that follow.
 */
#include "app/AppSettings.h"
#include "kit/foundation/Crypto.h"
#include "kit/net/NetworkInterfaces.h"
#include "payment/WeChatPayBridge.h"
#include "payment/signing/TenpayUtil.h"
#include "payment/signing/WXUtil.h"
#include "payment/signing/WeChatParameterSignature.h"
#include "payment/signing/XMLHelper.h"
#include "payment/signing/payRequsestHandler.h"
#include "sdk/WeChatClient.h"
#include "support/ScreenTest.h"

#include <map>
#include <string>
#include <vector>

namespace lz::test {
namespace {

using Interfaces = std::vector<kit::NetworkInterfaces::Entry>;
using kit::NetworkInterfaces;

// These values go into both the registration and the good reply, so the bridge and the stubbed
// server agree on identity and signing key.
constexpr const char* kPrepayAppId = "wxprepay";
constexpr const char* kPrepayMchId = "1900000109";
constexpr const char* kPrepayMchKey = "mch-signing-key-of-the-test";

// Fixture that points the payment settings at the test server and builds signed merchant replies.
// It registers nothing by itself, because one test needs to start unregistered.
class WeChatPrepayTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The merchant interface sits beside the API prefix, not below it: its path takes just the
    // prefix's first segment. With a prefix of "/abc/v1/", find returns 4, substr(1, 3) gives
    // "abc", and the base becomes "/t-pay-abc".
    environment_.useSettings({{"LANZHI_WECHAT_PAY_BASE_URL", server_.url("/t-pay-" + apiPrefix_.substr(1, apiPrefix_.find('/', 1) - 1))},
                 {"LANZHI_WECHAT_API_BASE_URL", server_.url(apiPrefix_ + "wx")},
                 {"LANZHI_TENPAY_GATEWAY_BASE_URL", "https://gw.example"}});
    // An empty interface list keeps the sent device address independent of the machine running the
    // tests. Tests that care about the address install their own list afterwards.
    NetworkInterfaces::setSource([] { return Interfaces(); });
  }
  void TearDown() override {
    // The source is set through a static call, so it would carry over into later tests unless it
    // is reset here.
    NetworkInterfaces::reset();
    ScreenTest::TearDown();
  }
  // Must build the same path as the base URL in SetUp, plus the order endpoint; otherwise stubs
  // and request lookups would miss the bridge's calls.
  std::string unifiedOrderPath() const {
    return "/t-pay-" + apiPrefix_.substr(1, apiPrefix_.find('/', 1) - 1) + "/pay/unifiedorder";
  }
  // A merchant-interface reply whose "sign" is `sign`, or the right one when empty.
  static std::string xmlReply(WeChatParameters fields, std::string sign = {}) {
    // The signature is computed over the fields as passed in, so a test that alters a field before
    // calling still gets a validly signed reply.
    if (sign.empty()) sign = WeChatParameterSignature::md5Sign(fields, kPrepayMchKey);
    std::string xml = "<xml>\n";
    // Values go inside CDATA unescaped, which works as long as none contains the sequence that
    // closes a CDATA section.
    for (const auto& [name, value] : fields) xml += "<" + name + "><![CDATA[" + value + "]]></" + name + ">\n";
    return xml + "<sign><![CDATA[" + sign + "]]></sign>\n</xml>";
  }
  void replyXml(const std::string& body) {
    server_.reply("POST", unifiedOrderPath(), TestServer::Reply{200, "text/xml", body, 0});
  }
  // Both registrations are needed before a payment can be sent: the app ID comes from the first,
  // the merchant ID and signing key from the second.
  static void registerAll() {
    WeChatPayBridge::zqAdd_registerWeiXinWithAppID(kPrepayAppId);
    WeChatPayBridge::zqAdd_registerWXPayWithMchID(kPrepayMchId, kPrepayMchKey);
  }
  // Shared and constant; tests that need a failing variant copy it first. It has no "sign" entry,
  // since xmlReply appends one.
  static const WeChatParameters& goodReplyFields() {
    static const WeChatParameters fields = {{"return_code", "SUCCESS"}, {"result_code", "SUCCESS"},
                                            {"appid", kPrepayAppId},   {"mch_id", kPrepayMchId},
                                            {"nonce_str", "abc"},      {"prepay_id", "wx20260101prepay"}};
    return fields;
  }
};

TEST_F(WeChatPrepayTest, TheMd5SignatureSkipsEmptyValuesSignAndKeyAndOrdersDigitRunsAsNumbers) {
  WeChatPayBridge::zqAdd_registerWXPayWithMchID(kPrepayMchId, "K");
  const WeChatParameters parameters = {{"b", "2"}, {"a", "1"}, {"sign", "old"}, {"c", ""}, {"key", "x"}};
  // Of five parameters two survive: "c" is empty, while "sign" and "key" are left out by name. The
  // signing key is then appended last, after the sorted pairs.
  EXPECT_EQ(WeChatParameterSignature::signedText(parameters, "K"), "a=1&b=2&key=K");
  EXPECT_EQ(WeChatPayBridge::_zq_createMd5Sign(parameters), kit::crypto::md5Hex("a=1&b=2&key=K", kit::crypto::HexCase::Upper));
  // Plain text order would put k10 before k9, because '1' sorts below '9'. Comparing the digit
  // runs as numbers gives 9 before 10.
  EXPECT_EQ(WeChatParameterSignature::signedText({{"k10", "y"}, {"k9", "x"}, {"K1", "z"}}, "K"), "K1=z&k9=x&k10=y&key=K");
  // The MD5 helpers return upper-case hex while SHA1 returns lower-case, and the comparisons are
  // case-sensitive.
  EXPECT_EQ(WXUtil::md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(TenpayUtil::md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(WXUtil::sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST_F(WeChatPrepayTest, TheUnifiedOrderXmlEscapesValuesButSignsThemAsTheyAre) {
  WeChatPayBridge::zqAdd_registerWXPayWithMchID(kPrepayMchId, "K");
  // The signature element comes last, after the parameters, and covers the same dictionary.
  EXPECT_EQ(WeChatPayBridge::_zq_stringAfterPackageDict({{"appid", "wx1"}}),
            "<xml>\n<appid>wx1</appid>\n<sign>" + WeChatPayBridge::_zq_createMd5Sign({{"appid", "wx1"}}) +
                "</sign>\n</xml>");
  const std::string xml = WeChatPayBridge::_zq_stringAfterPackageDict({{"body", "<水&茶>"}});
  EXPECT_NE(xml.find("<body>&lt;水&amp;茶&gt;</body>"), std::string::npos) << xml;
  // The digest is taken over the raw text. Signing the escaped form would give a different value
  // from the one a receiver computes after parsing the XML.
  EXPECT_NE(xml.find(kit::crypto::md5Hex("body=<水&茶>&key=K", kit::crypto::HexCase::Upper)), std::string::npos);
}

// Whole dictionaries are compared, so an unexpected extra entry fails a case too. An "xml" root
// whose children follow without line breaks yields an empty entry of its own, while one with a
// newline before its closing tag yields none. Malformed input gives an empty dictionary, even for
// elements that had already closed.
TEST_F(WeChatPrepayTest, XmlRepliesBecomeAFlatDictionary) {
  using Dictionary = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    const char* xml;
    Dictionary dictionary;
  };
  const Case cases[] = {
      {"plain lines", "<xml>\n<a>1</a>\n<b>two</b>\n</xml>", {{"a", "1"}, {"b", "two"}}},
      {"entities and CDATA", "<xml><a>x&amp;y</a><b><![CDATA[<ok>]]></b></xml>",
       {{"a", "x&y"}, {"b", "<ok>"}, {"xml", ""}}},
      {"a value over lines", "<xml>\n<a>line 1\nline 2</a>\n</xml>", {{"a", "line 1\nline 2"}}},
      {"CDATA between texts", "<xml>\n<a>p<![CDATA[q]]>r</a>\n</xml>", {{"a", "pqr"}}},
      {"root left out", "<root><a>1</a>tail</root>", {{"a", "1"}}},
      {"later element wins", "<xml>\n<a>1</a>\n<a>2</a>\n</xml>", {{"a", "2"}}},
      {"malformed", "<xml><a>1</a><b>2</xml>", {}},
      {"not xml", "SUCCESS", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh helper per case keeps entries of one document out of the next.
    XMLHelper helper;
    helper.startParse(c.xml);
    EXPECT_EQ(helper.getDict(), c.dictionary);
  }
}

// Follows one payment through both signed steps: the order sent to the merchant interface, then
// the request passed to the WeChat client. The second is built from the prepay ID in the first
// one's reply.
TEST_F(WeChatPrepayTest, AReplySignedWithTheMerchantKeyGivesThePrepayIdAndTheRequestGoesToWeChat) {
  registerAll();
  NetworkInterfaces::setSource(
      [] { return Interfaces{{"en0", NetworkInterfaces::Family::IPv4, "192.168.1.20", true, false}}; });
  replyXml(xmlReply(goodReplyFields()));
  // The client has to count as installed for the request to be handed over and recorded.
  sdk::WeChatClient::shared().simulateWeChatInstalled(true);
  std::vector<bool> outcomes;
  WeChatPayBridge::zqAdd_sendPayRequestWithOrderID("T-1", "两箱水", "990", "https://notify.example/wx",
                                                   [&outcomes](bool paid) { outcomes.push_back(paid); });
  EXPECT_TRUE(outcomes.empty()) << "waits for the WeChat app";

  auto asked = server_.requestsTo(unifiedOrderPath());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].header("Content-Type"), "text/xml");
  XMLHelper sentXml;
  // The body is read back with the parser that handles replies, so these checks compare unescaped
  // values.
  sentXml.startParse(asked[0].body);
  auto sent = sentXml.getDict();
  EXPECT_EQ(sent["appid"], kPrepayAppId);
  EXPECT_EQ(sent["mch_id"], kPrepayMchId);
  EXPECT_EQ(sent["trade_type"], "APP");
  EXPECT_EQ(sent["body"], "两箱水");
  EXPECT_EQ(sent["notify_url"], "https://notify.example/wx");
  EXPECT_EQ(sent["out_trade_no"], "T-1");
  EXPECT_EQ(sent["total_fee"], "990");
  EXPECT_EQ(sent["spbill_create_ip"], "192.168.1.20");
  EXPECT_FALSE(sent["nonce_str"].empty());
  const std::string sentSign = sent["sign"];
  // The parser may list the root element as an entry, and that is not a request field. The "sign"
  // entry can stay, because the signature skips it.
  sent.erase("xml");
  EXPECT_EQ(sentSign, WeChatParameterSignature::md5Sign(sent, kPrepayMchKey));

  const auto& requests = sdk::WeChatClient::shared().requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests[0].request;
  // The time depends on the clock, so it is read from the recorded request and used to derive the
  // expected nonce and signature.
  const std::string timeStamp = std::to_string(request.timeStamp);
  EXPECT_EQ(request.openID, kPrepayAppId);
  EXPECT_EQ(request.partnerId, kPrepayMchId);
  EXPECT_EQ(request.prepayId, "wx20260101prepay");
  EXPECT_EQ(request.package, "Sign=WXPay");
  EXPECT_EQ(request.nonceStr, WXUtil::md5(timeStamp));
  // This signature uses the client's own field names, such as "partnerid" and "prepayid", not the
  // order's "mch_id" and "prepay_id". Renaming one changes the signed text and its position in the
  // order.
  EXPECT_EQ(request.sign, WeChatParameterSignature::md5Sign({{"appid", kPrepayAppId},
                                                             {"partnerid", kPrepayMchId},
                                                             {"prepayid", "wx20260101prepay"},
                                                             {"noncestr", request.nonceStr},
                                                             {"timestamp", timeStamp},
                                                             {"package", "Sign=WXPay"}},
                                                            kPrepayMchKey));
}

// Each reply differs from the good one in a single respect, so a refusal can be traced to that
// check.
TEST_F(WeChatPrepayTest, NoPrepayIdUnlessTheReplySucceedsAndIsSignedRight) {
  struct Case {
    const char* name;
    std::string reply;
  };
  WeChatParameters failedReturn = goodReplyFields();
  failedReturn["return_code"] = "FAIL";
  WeChatParameters failedResult = goodReplyFields();
  failedResult["result_code"] = "FAIL";
  const Case cases[] = {
      {"a wrong sign", xmlReply(goodReplyFields(), "0123456789ABCDEF0123456789ABCDEF")},
      {"return code", xmlReply(failedReturn)},
      {"result code", xmlReply(failedResult)},
      {"not xml", "<xml><return_code>SUCCESS"},
  };
  registerAll();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    replyXml(c.reply);
    EXPECT_FALSE(WeChatPayBridge::_zq_sendForPrePayIDWithPrePayDict({{"appid", kPrepayAppId}}));
  }
  // The same request with a good reply succeeds, which shows that the refusals above came from the
  // replies and not from the request.
  replyXml(xmlReply(goodReplyFields()));
  EXPECT_EQ(WeChatPayBridge::_zq_sendForPrePayIDWithPrePayDict({{"appid", kPrepayAppId}}), "wx20260101prepay");
}

// Three calls fail for different reasons, and in each the callback has already run with false when
// the call returns.
TEST_F(WeChatPrepayTest, MissingValuesOrNoPrepayIdFailAtOnce) {
  // A good reply stands ready throughout, so a failure cannot be blamed on the server.
  replyXml(xmlReply(goodReplyFields()));
  std::vector<bool> outcomes;
  auto record = [&outcomes](bool paid) { outcomes.push_back(paid); };
  WeChatPayBridge::zqAdd_sendPayRequestWithOrderID("T-1", "水", "990", "https://n.example", record);
  EXPECT_EQ(outcomes, std::vector<bool>{false}) << "nothing registered";
  registerAll();
  WeChatPayBridge::zqAdd_sendPayRequestWithOrderID("T-1", "水", "", "https://n.example", record);
  EXPECT_EQ(outcomes.size(), 2u);
  EXPECT_TRUE(server_.requestsTo(unifiedOrderPath()).empty());

  environment_.useSettings({});  // no merchant interface address: nothing is asked
  WeChatPayBridge::zqAdd_sendPayRequestWithOrderID("T-1", "水", "990", "https://n.example", record);
  EXPECT_EQ(outcomes, (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(server_.requestsTo(unifiedOrderPath()).empty());
  EXPECT_TRUE(sdk::WeChatClient::shared().requests().empty());
}

TEST_F(WeChatPrepayTest, TheDeviceAddressIsLookedUpByThePhonesInterfaceNames) {
  struct Case {
    const char* name;
    Interfaces interfaces;
    const char* ipv4First;
    const char* ipv6First;
  };
  using Family = NetworkInterfaces::Family;
  const Case cases[] = {
      {"Linux names only", {{"eth0", Family::IPv4, "10.0.0.2", true, false}}, "0.0.0.0", "0.0.0.0"},
      {"nothing", {}, "0.0.0.0", "0.0.0.0"},
      {"wi-fi with both",
       {{"en0", Family::IPv6, "fe80::1", true, false}, {"en0", Family::IPv4, "192.168.0.3", true, false}},
       "192.168.0.3", "fe80::1"},
      {"cellular only", {{"pdp_ip0", Family::IPv4, "10.1.1.1", true, false}}, "10.1.1.1", "10.1.1.1"},
      {"wi-fi down", {{"en0", Family::IPv4, "192.168.0.3", false, false}, {"pdp_ip0", Family::IPv6, "2001::5", true, false}},
       "2001::5", "2001::5"},
      {"loopback", {{"en0", Family::IPv4, "127.0.0.1", true, true}}, "0.0.0.0", "0.0.0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Interfaces interfaces = c.interfaces;
    // The lambda keeps its own copy of the list, so the source does not depend on the loop
    // variable's lifetime.
    NetworkInterfaces::setSource([interfaces] { return interfaces; });
    EXPECT_EQ(WXUtil::getIPAddress(true), c.ipv4First);
    EXPECT_EQ(WXUtil::getIPAddress(false), c.ipv6First);
  }
  NetworkInterfaces::setSource([] { return Interfaces{{"lo", NetworkInterfaces::Family::IPv4, "127.0.0.1", true, true}}; });
  EXPECT_FALSE(WXUtil::getIPAddresses());
}

TEST_F(WeChatPrepayTest, TheOlderHandlerAsksForTokenAndPrepayIdAndKeepsSecretsOutOfItsDebugText) {
  // The '&' and '=' inside the secret would split the query into extra pairs if it were not
  // percent-encoded.
  const std::string secret = "app-secret&x=1";
  const std::string partnerKey = "partner-key-secret";
  reply("GET", "wx/cgi-bin/token", {{"access_token", "TOKEN-SECRET"}, {"expires_in", 7200}});
  reply("POST", "wx/pay/genprepay", {{"errcode", 0}, {"prepayid", "prepay-9"}});
  payRequsestHandler handler;
  ASSERT_TRUE(handler.init("wxold", secret, partnerKey, "app-key-secret"));
  EXPECT_EQ(handler.notifyUrl(), "https://gw.example/gateway/simpleverifynotifyid.xml");

  EXPECT_EQ(handler.GetToken(), "TOKEN-SECRET");
  auto tokenAsks = requestsTo("wx/cgi-bin/token");
  ASSERT_EQ(tokenAsks.size(), 1u);
  EXPECT_EQ(tokenAsks[0].query, (TestServer::Pairs{{"grant_type", "client_credential"}, {"appid", "wxold"},
                                                   {"secret", secret}}));
  // Pairs are sorted by name and no key is appended: the app key takes part as an ordinary
  // parameter, between "a" and "b".
  EXPECT_EQ(handler.createSHA1Sign({{"b", "2"}, {"appkey", "app-key-secret"}, {"a", "1"}}),
            kit::crypto::sha1Hex("a=1&appkey=app-key-secret&b=2"));
  // The package carries percent-encoded values, with a space as %20, but its signature covers the
  // unencoded text plus the partner key.
  EXPECT_EQ(handler.genPackage({{"bank_type", "WX"}, {"body", "水 茶"}}),
            "bank_type=WX&body=%E6%B0%B4%20%E8%8C%B6&sign=" +
                kit::crypto::md5Hex("bank_type=WX&body=水 茶&key=" + partnerKey, kit::crypto::HexCase::Upper));
  EXPECT_EQ(handler.sendPrepay({{"appid", "wxold"}, {"package", "p"}}), "prepay-9");
  auto prepayAsks = requestsTo("wx/pay/genprepay");
  ASSERT_EQ(prepayAsks.size(), 1u);
  EXPECT_EQ(prepayAsks[0].queryValue("access_token"), "TOKEN-SECRET");
  EXPECT_EQ(kit::parseJson(prepayAsks[0].body), (kit::Json{{"appid", "wxold"}, {"package", "p"}}));
  EXPECT_EQ(handler.getLasterrCode(), 0);

  // Reading the debug text clears it, so one copy serves all the checks below.
  const std::string debug = handler.getDebugifo();
  // The part of the secret before '&' is searched for separately, which catches masking that
  // covers only a piece of the value.
  for (const std::string& hidden : {secret, std::string("app-secret"), partnerKey, std::string("TOKEN-SECRET"),
                                    std::string("app-key-secret")}) {
    EXPECT_EQ(debug.find(hidden), std::string::npos) << hidden << " in:\n" << debug;
  }
  // These checks make sure the text still holds the signing and reply sections, so the absence of
  // secrets is not merely due to empty output.
  EXPECT_NE(debug.find("key=***"), std::string::npos);
  EXPECT_NE(debug.find("MD5签名字符串：\n"), std::string::npos);
  EXPECT_NE(debug.find("SHA1签名字符串：\n"), std::string::npos);
  EXPECT_NE(debug.find("send prePay res json:"), std::string::npos);
  EXPECT_EQ(handler.getDebugifo(), "") << "read once";

  // A nonzero errcode wins over a prepay ID present in the same reply.
  reply("POST", "wx/pay/genprepay", {{"errcode", 40001}, {"prepayid", "ignored"}});
  EXPECT_FALSE(handler.sendPrepay({{"appid", "wxold"}}));
  EXPECT_EQ(handler.getLasterrCode(), 40001);
  // Token errors arrive under "retcode" rather than "errcode", and the earlier token is not
  // returned in place of the failed one.
  reply("GET", "wx/cgi-bin/token", {{"retcode", 40013}});
  EXPECT_FALSE(handler.GetToken());
  EXPECT_EQ(handler.getLasterrCode(), 40013);
}

}  // namespace
}  // namespace lz::test
