#pragma once
// A count badge over a view: a coloured circle with a number, placed by a frame relative to
// the view it marks, hidden while the count is 0 or less. A number wider than the circle
// stretches it into a pill about the same centre, as high as the circle (or, for a badge
// placed after a text, to the right only, so it never reaches back over the text). It takes
// no touches, so the view under it (a tab button, a bar button) still gets every tap.
//
//   auto badge = kit::CountBadge::attach(button);
//   badge->setCircleFrame(kit::Rect(35, 5, 15, 15));
//   badge->setCircleColor(kit::Color::rgb(255, 0, 51), kit::Color::whiteColor());
//   badge->setCount(3);
#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit {

class Label;

class CountBadge : public View {
 public:
  CountBadge();

  // Creates a badge (count 0, so hidden) and puts it over `view`, on top of its subviews.
  static std::shared_ptr<CountBadge> attach(const std::shared_ptr<View>& view);

  // Where the circle sits, in the coordinates of the view it marks; the badge's frame is
  // wider while its number needs it.
  void setCircleFrame(Rect frame);
  Rect circleFrame() const { return circle_; }
  // A wide number stretches the circle to the right only, keeping its left edge.
  void setKeepsLeftEdge(bool keeps);
  bool keepsLeftEdge() const { return keepsLeftEdge_; }
  void setCircleColor(Color circle, Color text);
  Color circleColor() const { return backgroundColor(); }
  Color textColor() const;

  long count() const { return count_; }
  void setCount(long count);
  void increment() { incrementBy(1); }
  void incrementBy(long amount) { setCount(count_ + amount); }
  void decrement() { incrementBy(-1); }
  // The number shown ("" while hidden).
  std::string text() const;

  void layoutSubviews() override;

 private:
  void fitToText();

  Rect circle_;
  long count_ = 0;
  bool keepsLeftEdge_ = false;
  std::shared_ptr<Label> label_;
};

}  // namespace kit
