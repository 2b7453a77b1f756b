#pragma once
// The window's stand-in for an outside service's app: a screen that rises over everything
// with the service's name, what is paid or shared, a confirm button, "取消" and, for a payment,
// a way to try a failure. A tap answers once and the sheet falls away.
//
// installInStandIns makes the Alipay, WeChat and share stand-ins ask through it, as the
// program does at start; tests that walk a person through a service do the same.
#include "kit/ui/ViewController.h"
#include "sdk/ServicePrompt.h"

#include <memory>

namespace kit {
class Button;
class ImageView;
class Label;
class View;
}  // namespace kit

namespace sdk {

class ServiceSheet : public kit::ViewController {
 public:
  static constexpr const char* kCancelTitle = "取消";

  ServiceSheet(ServicePrompt prompt, ServiceAnswerCallback answer);

  // Presents a sheet for `prompt` over whatever the key window shows; without a window the
  // answer is "cancelled" on the next turn of the loop, as a service that cannot be reached.
  static void present(const ServicePrompt& prompt, ServiceAnswerCallback answer);
  static void installInStandIns();

  const ServicePrompt& prompt() const { return prompt_; }
  void viewDidLoad() override;

 private:
  std::shared_ptr<kit::View> makeBar();
  std::shared_ptr<kit::Label> makeLabel(const std::string& text, double size, bool bold, kit::Color color);
  std::shared_ptr<kit::Button> makeConfirmButton();
  std::shared_ptr<kit::Button> makeFailButton();
  void placeBody(const std::shared_ptr<kit::View>& bar);
  void answerWith(ServiceAnswer answer);

  ServicePrompt prompt_;
  ServiceAnswerCallback answer_;
};

}  // namespace sdk
