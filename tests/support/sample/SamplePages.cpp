#include "SamplePages.h"

#include "kit/foundation/Text.h"

namespace lz::test {

namespace {

constexpr const char* kPagesHtmlType = "text/html; charset=utf-8";

// Text of the request put into the page as text, never as markup.
std::string pagesEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string pagesDocument(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body +
         "</body></html>";
}

// The order text of a coin purchase, signed the way the server signs a top-up (the sample's
// own signature): the app hands it to the payment client unchanged. It holds no ":", which
// ends the order text of the link.
std::string pagesCoinOrder() {
  return "partner=\"2088000000000000\"&seller_id=\"pay@lanzhi.example\"&out_trade_no=\"QM20260001\""
         "&subject=\"雀鸣币\"&total_fee=\"10.00\"&service=\"mobile.securitypay.pay\"&sign_type=\"RSA\"&sign=\"sample\"";
}

// A share link: the page to share (k1), two items that go with it (k2, k3), the text (k4),
// a spare item (k5) and the picture (k6).
std::string pagesShareLink(const std::string& root) {
  using kit::text::percentEncode;
  return "lz:WeiXinShare&k1=url=" + percentEncode(root + SamplePages::kPartnerPath) + "&k2=from=lanzhi&k3=ref=sample" +
         "&k4=" + percentEncode("和我一起在雀鸣社赚雀鸣币") + "&k5=WXSceneSession&k6=" +
         percentEncode(root + "/api/img/partner-share.png");
}

}  // namespace

void SamplePages::addTo(TestServer& server, const std::string& root) {
  server.handle("GET", kPartnerPath, [root](const TestServer::Request& request) {
    return TestServer::Reply{200, kPagesHtmlType, partnerPage(request, root), 0};
  });
  for (const char* answer : {"succeed", "failure", "shareSucceed"}) {
    server.handle("GET", std::string(kPartnerPath) + answer, [answer](const TestServer::Request&) {
      return TestServer::Reply{200, kPagesHtmlType, partnerAnswer(answer), 0};
    });
  }
  server.handle("GET", kUsagePath,
                [](const TestServer::Request&) { return TestServer::Reply{200, kPagesHtmlType, usagePage(), 0}; });
}

std::string SamplePages::partnerPage(const TestServer::Request& request, const std::string& root) {
  const std::string member = pagesEscaped(request.queryValue("uuid").value_or(""));
  const std::string level = pagesEscaped(request.queryValue("level").value_or(""));
  return pagesDocument(
      "雀鸣社",
      "<h1>雀鸣社（样例）</h1>"
      "<p>这是样例服务器上代替合作方的页面：会员 " + member + "，级别 " + level + "。</p>"
      "<p><a href=\"" + pagesEscaped("lz:charge:" + pagesCoinOrder()) + "\">购买雀鸣币（10.00元，支付宝）</a></p>"
      "<p><a href=\"" + pagesEscaped(pagesShareLink(root)) + "\">分享给微信好友</a></p>"
      "<p>支付或分享之后，这里换成合作方的结果页。</p>");
}

std::string SamplePages::partnerAnswer(const std::string& name) {
  if (name == "succeed") return pagesDocument("支付成功", "<h1>支付成功</h1><p>雀鸣币已到账。</p>");
  if (name == "failure") return pagesDocument("支付失败", "<h1>支付失败</h1><p>支付没有完成，可以再试一次。</p>");
  if (name == "shareSucceed") return pagesDocument("分享成功", "<h1>分享成功</h1><p>谢谢分享，好友注册后你会得到雀鸣币。</p>");
  return "";
}

std::string SamplePages::usagePage() {
  return pagesDocument(
      "使用说明",
      "<h1>岚芷云集使用说明</h1>"
      "<h2>进货</h2><p>首页点“购物产品”，选品牌和商品，在规格里选好数量加入购物车，"
      "到购物车结算，选快递并用余额支付。库存不足的部分会作为预订单。</p>"
      "<h2>发货</h2><p>“我的”里的下级订单待发货时，可以填写快递单号或扫描商品码发货，"
      "库存不够时可以申请上级或公司代发。</p>"
      "<h2>余额</h2><p>充值页选择金额和支付方式；“我的余额”里能看明细和提现到绑定的银行卡。</p>"
      "<h2>团队</h2><p>用邀请码邀请下级，在团队里查看下级、库存、返利和业绩报表。</p>"
      "<p>样例服务器上的数据只在本次运行中有效。</p>");
}

}  // namespace lz::test
