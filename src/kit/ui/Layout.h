#pragma once
// Resolves constraints to frames, one axis at a time (horizontal first, so a wrapping
// label knows its width before its height is asked). A view's position on an axis comes
// from its left/right/centre rules, its size from a width rule, from two positions, else
// from its natural size, else from its current frame. Views referred to are resolved first.
// Rules that refer to a view inside the constrained one size it from its content (a
// container that ends 10 points below its last button). Inside a scroll view, rules to the
// scroll view's right and bottom set its content size instead of the frame.
//
// One Layout lives for one pass over a tree; View runs it, screens never need to.
#include "kit/foundation/Geometry.h"
#include "kit/ui/LayoutAnchor.h"

#include <map>
#include <utility>

namespace kit {

class Constraint;
class View;

class Layout {
 public:
  // Resolves the constraints of `parent`'s subviews; answers whether any frame changed.
  bool resolveSubviews(View& parent);

 private:
  enum class Axis { Horizontal, Vertical };
  enum class State { InProgress, Done };

  void resolve(View& view, Axis axis);
  double valueOf(const Constraint& constraint, View& view, bool& inner, bool& contentEdge);
  Rect rectInSuperviewOf(View& other, View& view);
  static double attributeValue(Rect rect, LayoutAttribute attribute);

  std::map<std::pair<const View*, Axis>, State> state_;
  bool changed_ = false;
};

}  // namespace kit
