#pragma once
// What a web view asks and tells its delegate. should-start is asked before every load, the
// view's own and the links a person follows alike (a refusal stops that load and nothing
// else happens); a load that really starts then reports did-start and either did-finish or
// did-fail. A load the view cannot make (not http(s), such as a bridge link "lz:...",
// "file:" or "javascript:") reports did-fail alone, without did-start.
#include "kit/net/HttpResponse.h"

#include <string>

namespace kit {

class WebView;

enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

struct WebLoadError {
  enum class Kind {
    UnsupportedUrl,  // not an http(s) address: nothing was fetched
    Cancelled,       // a newer load replaced it
    Network,         // the fetch failed (see failure and status)
  };
  Kind kind = Kind::Network;
  std::string url;  // the address that failed (after any redirects followed)
  HttpResponse::Failure failure = HttpResponse::Failure::None;
  long status = 0;
};

class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  virtual bool webViewShouldStartLoadWithRequest(WebView& webView, const std::string& url, WebNavigationType type) {
    (void)webView, (void)url, (void)type;
    return true;
  }
  virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
  virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
  virtual void webViewDidFailLoadWithError(WebView& webView, const WebLoadError& error) {
    (void)webView, (void)error;
  }
};

}  // namespace kit
