#pragma once
// A busy overlay: a dark box with a spinner and a text, covering a view (and so taking the
// touches meant for it) until hidden. Showing it again moves it and changes its text; hiding
// fades it out and then takes it off; hiding one that is not shown does nothing.
#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit {

class Label;

class ProgressOverlay : public View {
 public:
  static constexpr double kFadeDuration = 0.3;

  ProgressOverlay();

  void showInView(const std::shared_ptr<View>& view, const std::string& text);
  void hide(bool animated);
  bool isShowing() const { return showing_; }
  const std::string& text() const;
  std::shared_ptr<Label> textLabel() const { return label_; }
  // Where the spinner turns, in the overlay's coordinates (for drawing).
  Rect spinnerFrame() const;

  void layoutSubviews() override;

 private:
  std::shared_ptr<View> box_;
  std::shared_ptr<Label> label_;
  bool showing_ = false;
  unsigned long generation_ = 0;
};

}  // namespace kit
