/*
 * Sorts URLs by scheme into two paths. A web URL goes to launch_, whose outcome decides between
 * true and a browser notice; another scheme is looked up in kSchemeNotices, whose function words
 * the notice from the URL. Both paths report failure with an alert and false. Launcher and browser
 * check are function members, so a caller can supply its own.
 */
#include "screen/DesktopURLOpener.h"

#include "kit/foundation/Text.h"
#include "screen/NoticeAlert.h"

#include <algorithm>
#include <string_view>

namespace lz {

namespace {

using Outcome = kit::BrowserLauncher::Outcome;

bool isWebScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

// What follows "scheme:" and any "//", percent-decoded where it decodes.
std::string bodyOf(const std::string& url) {
  std::string_view body(url);
  body.remove_prefix(std::min(body.size(), url.find(':') + 1));
  while (!body.empty() && body.front() == '/') body.remove_prefix(1);
  const std::string raw(body);
  // Text that does not decode is shown as it came.
  return kit::text::percentDecode(raw).value_or(raw);
}

// The value of `key` in the query of `url`, decoded.
std::string queryValue(const std::string& url, const std::string& key) {
  const std::size_t question = url.find('?');
  if (question == std::string::npos) return {};
  std::size_t start = question + 1;
  while (start < url.size()) {
    std::size_t end = url.find('&', start);
    if (end == std::string::npos) end = url.size();
    const std::string item = url.substr(start, end - start);
    // The "=" is part of the comparison, so the key "uin" does not match an item "uin2=5". In
    // "?a=1&uin=42" the second item matches and gives "42"; of repeated keys the first one counts.
    if (item.compare(0, key.size() + 1, key + "=") == 0) {
      const std::string raw = item.substr(key.size() + 1);
      return kit::text::percentDecode(raw).value_or(raw);
    }
    // Steps over the "&". After the last item, end is url.size(), so start passes it and the loop
    // stops.
    start = end + 1;
  }
  return {};
}

struct SchemeNotice {
  std::string_view scheme;
  DesktopURLOpener::Notice (*notice)(const std::string& url);
};

DesktopURLOpener::Notice callNotice(const std::string& url) {
  return {"拨打 " + bodyOf(url), "这台电脑不能打电话，请用手机拨打这个号码。"};
}

DesktopURLOpener::Notice qqNotice(const std::string& url) {
  return {"打开 QQ 与 " + queryValue(url, "uin") + " 会话", "这台电脑上不能打开 QQ，请在 QQ 里添加这个号码。"};
}

DesktopURLOpener::Notice weChatNotice(const std::string&) {
  return {"打开微信", "这台电脑上不能打开微信，请在手机上打开。"};
}

DesktopURLOpener::Notice storeNotice(const std::string&) {
  return {"打开应用商店的本应用页面", "这台电脑上没有应用商店，请在手机的应用商店里更新。"};
}

// Matched on the whole scheme by noticeFor; a scheme that is not listed gets the general notice
// there.
const SchemeNotice kSchemeNotices[] = {
    {"tel", callNotice},          {"telprompt", callNotice}, {"mqq", qqNotice},
    {"weixin", weChatNotice},     {"itms-apps", storeNotice}, {"itms-appss", storeNotice},
    {"itms", storeNotice},
};

}  // namespace

DesktopURLOpener::DesktopURLOpener()
    : DesktopURLOpener([](const std::string& url) { return kit::BrowserLauncher::open(url); },
                       [] { return kit::BrowserLauncher::browserCommand().has_value(); }) {}

DesktopURLOpener::DesktopURLOpener(Launch launch, BrowserPresent browserPresent)
    : launch_(std::move(launch)), browserPresent_(std::move(browserPresent)) {}

bool DesktopURLOpener::openURL(const std::string& url) {
  // A URL with no scheme takes this branch too.
  if (!isWebScheme(kit::text::schemeOf(url))) {
    const Notice notice = noticeFor(url);
    NoticeAlert::show(notice.message, notice.title);
    return false;
  }
  const Outcome outcome = launch_(url);
  if (outcome == Outcome::Started) return true;
  const Notice notice = browserNotice(outcome, url);
  // The argument order is the reverse of the Notice fields: show takes the message first, then the
  // title.
  NoticeAlert::show(notice.message, notice.title);
  return false;
}

bool DesktopURLOpener::canOpenURL(const std::string& url) const {
  // The URL is tested first, so browserPresent_ is not asked about one that isOpenable refuses.
  return kit::BrowserLauncher::isOpenable(url) && browserPresent_();  // only http and https are openable
}

DesktopURLOpener::Notice DesktopURLOpener::noticeFor(const std::string& url) {
  const std::string scheme = kit::text::schemeOf(url);
  for (const auto& known : kSchemeNotices) {
    if (known.scheme == scheme) return known.notice(url);
  }
  return {scheme.empty() ? std::string("打开这个链接") : "打开 " + scheme + ": 链接", "这台电脑上没有能打开这个链接的应用。"};
}

DesktopURLOpener::Notice DesktopURLOpener::browserNotice(Outcome outcome, const std::string& url) {
  switch (outcome) {
    case Outcome::NoBrowserCommand:
      return {"打开网页", "这台电脑上没有 xdg-open，无法用浏览器打开：" + url};
    case Outcome::NotAWebAddress:
      return {"打开网页", "这个网址无法打开：" + url};
    case Outcome::Failed:
    // Listed to complete the switch; openURL returns before it asks for a notice on this outcome.
    case Outcome::Started:
      break;
  }
  return {"打开网页", "浏览器没有打开：" + url};
}

}  // namespace lz
