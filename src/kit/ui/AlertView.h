#pragma once
// An alert: optional title (absent, empty or given), optional message and buttons, shown
// above everything on the key window until a button is tapped. Button indices: the cancel
// button (when given) is 0, the other buttons follow in order, addButtonWithTitle appends.
// A tap tells the delegate the index, then the alert goes.
//
//   auto alert = std::make_shared<kit::AlertView>("提示", "您已退出登录", kit::weakFrom(this), "OK");
//   alert->show();
//
// ActionSheet (a list of choices from the bottom) and AlertController build on it.
#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class AlertView;
class Button;
class Label;
class Window;

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertViewClickedButtonAtIndex(AlertView& alertView, long buttonIndex) {
    (void)alertView, (void)buttonIndex;
  }
  virtual void alertViewDidDismissWithButtonIndex(AlertView& alertView, long buttonIndex) {
    (void)alertView, (void)buttonIndex;
  }
};

class AlertView : public View {
 public:
  enum class Style { Alert, ActionSheet };

  AlertView(std::optional<std::string> title, std::optional<std::string> message,
            std::weak_ptr<AlertViewDelegate> delegate = {}, std::optional<std::string> cancelButtonTitle = {},
            std::vector<std::string> otherButtonTitles = {});

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title);
  const std::optional<std::string>& message() const { return message_; }
  void setMessage(std::optional<std::string> message);
  std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
  Style style() const { return style_; }

  long addButtonWithTitle(std::string title);
  long numberOfButtons() const { return static_cast<long>(buttonTitles_.size()); }
  // The title of a button, or "" for an index out of range.
  std::string buttonTitleAtIndex(long index) const;
  const std::vector<std::string>& buttonTitles() const { return buttonTitles_; }
  long cancelButtonIndex() const { return cancelIndex_; }
  long firstOtherButtonIndex() const;
  // The button views, by index.
  const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
  // The box that holds the text and the buttons, over the dimming the alert itself shows.
  std::shared_ptr<View> box() const { return box_; }

  // Shows the alert on the key window (above what is there, alerts included).
  void show();
  bool isVisible() const;
  // Takes the alert down without telling the delegate of a click; animated, the window
  // plays its coming in backwards.
  void dismissWithClickedButtonIndex(long buttonIndex, bool animated);
  // What a tap on a button does: tells of the click, then takes the alert down.
  void clickButtonAtIndex(long buttonIndex);

  void layoutSubviews() override;

 protected:
  AlertView(Style style, std::optional<std::string> title, std::optional<std::string> message);
  // Tells the delegate of a click; subclasses with another delegate override it.
  virtual void notifyClicked(long buttonIndex);
  virtual void notifyDismissed(long buttonIndex);
  void setCancelButtonIndex(long index) { cancelIndex_ = index; }
  void rebuildButtons();
  // Puts the alert on `window`, recording its coming in (an alert fades in, a sheet slides up).
  void showOn(Window& window);

 private:
  void build();
  // Records the alert coming in (or going, when not `appearing`) on `window` for the renderer.
  void recordMotion(Window& window, bool appearing);

  Style style_;
  std::optional<std::string> title_;
  std::optional<std::string> message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  std::vector<std::string> buttonTitles_;
  long cancelIndex_ = -1;
  std::shared_ptr<View> box_;
  // A sheet's light panel under its title and choices, and the band behind its title.
  std::shared_ptr<View> panel_;
  std::shared_ptr<View> titleBand_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> messageLabel_;
  std::vector<std::shared_ptr<Button>> buttons_;
};

using AlertViewPtr = std::shared_ptr<AlertView>;

}  // namespace kit
