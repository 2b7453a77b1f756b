#pragma once
// What an outside service's app shows a person before it acts for the app (a payment to
// confirm, a share to send), and the person's answer. The stand-ins ask through a presenter
// hook: the program installs one that shows the prompt in the window (ServiceSheet); tests
// leave it unset and answer through the stand-ins' simulate... operations instead.
#include "kit/media/Image.h"
#include "kit/ui/Color.h"

#include <functional>
#include <string>

namespace sdk {

struct ServicePrompt {
  std::string service;       // the service's name, the sheet's title: "支付宝", "微信支付", "分享到微信"
  std::string subject;       // what is paid or shared
  std::string amount;        // "¥10.00" when the order names one; empty otherwise
  std::string detail;        // further lines: the merchant and order, the link shared
  kit::ImagePtr image;       // a picture that goes with a share; null for none
  std::string confirmTitle;  // "确认支付", "分享"
  std::string failTitle;     // a way to try a failure ("支付失败"); empty for none
  kit::Color accent;         // the service's own colour, on the confirm button
};

// WeChat's green, on the pay and share sheets' confirm buttons.
inline constexpr kit::Color kWeChatGreen = kit::Color::rgb(7, 193, 96);

enum class ServiceAnswer { Confirmed, Cancelled, Failed };

using ServiceAnswerCallback = std::function<void(ServiceAnswer)>;
// Shows the prompt and calls the callback once with the person's answer.
using ServicePresenter = std::function<void(const ServicePrompt&, ServiceAnswerCallback)>;

}  // namespace sdk
