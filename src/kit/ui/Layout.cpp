/*
 * Turns constraints into frames one view and one axis at a time, by direct arithmetic rather than
 * a system of equations. resolveSubviews walks a parent's children, resolve gathers one view's
 * rules on one axis, and valueOf turns each rule into a number. When a rule refers to a view other
 * than the superview, valueOf first calls resolve on that view, so dependencies are settled on
 * demand. state_ marks what is in progress or done, and changed_ records whether a frame was
 * altered.
 */
#include "kit/ui/Layout.h"

#include "kit/ui/Constraint.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextMeasure.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace kit {

namespace {

bool onAxis(LayoutAttribute attribute, bool horizontal) { return isHorizontal(attribute) == horizontal; }

// Origin of `view`'s bounds in the coordinates of its top-most ancestor, ignoring transforms.
Point originInRoot(const View& view) {
  Point p{0, 0};
  const View* at = &view;
  while (at) {
    auto parent = at->superview();
    // Subtracting the bounds origin accounts for scrolling: a frame at 10 whose bounds start at 30
    // puts its content at -20.
    p.x += at->frame().x() - at->bounds().x();
    p.y += at->frame().y() - at->bounds().y();
    if (!parent) break;
    at = parent.get();
  }
  return p;
}

// One evaluated constraint: value already includes multiplier and constant, and the pointer, not
// owned, is kept for attribute and priority.
struct Rule {
  double value;
  const Constraint* constraint;
};

}  // namespace

double Layout::attributeValue(Rect rect, LayoutAttribute attribute) {
  switch (attribute) {
    case LayoutAttribute::Left: return rect.minX();
    case LayoutAttribute::Right: return rect.maxX();
    case LayoutAttribute::Top: return rect.minY();
    case LayoutAttribute::Bottom: return rect.maxY();
    case LayoutAttribute::Width: return rect.width();
    case LayoutAttribute::Height: return rect.height();
    case LayoutAttribute::CenterX: return rect.midX();
    case LayoutAttribute::CenterY: return rect.midY();
  }
  return 0;
}

// Shifts other's frame by the distance between the two superviews' origins: with b.x at 100 and
// a.x at 30, a frame at x 5 becomes 75. Siblings need no shift.
Rect Layout::rectInSuperviewOf(View& other, View& view) {
  auto parent = view.superview();
  auto otherParent = other.superview();
  if (!parent || otherParent == parent) return other.frame();
  Point a = originInRoot(*parent);
  Point b = otherParent ? originInRoot(*otherParent) : Point{0, 0};
  Rect r = other.frame();
  r.origin.x += b.x - a.x;
  r.origin.y += b.y - a.y;
  return r;
}

double Layout::valueOf(const Constraint& constraint, View& view, bool& inner, bool& contentEdge) {
  inner = false;
  contentEdge = false;
  const auto& second = constraint.second();
  if (!second) return constraint.constant();
  auto other = second->view.lock();
  // Once the other view is gone the constant stands alone, without the multiplier.
  if (!other) return constraint.constant();
  const LayoutAttribute attribute = second->attribute;
  double value = 0;
  auto parent = view.superview();
  if (other == parent) {
    auto* scroll = dynamic_cast<ScrollView*>(parent.get());
    if (scroll && (attribute == LayoutAttribute::Right || attribute == LayoutAttribute::Bottom) &&
        constraint.attribute() == attribute) {
      contentEdge = true;
    }
    // Zero origin, because children's frames are relative to the parent, not to where the parent
    // itself sits.
    value = attributeValue(Rect(0, 0, parent->frame().width(), parent->frame().height()), attribute);
  } else if (other.get() == &view) {
    // Lets a height follow the view's own width; on the axis being solved, the in-progress mark
    // makes this use the current frame.
    resolve(view, isHorizontal(attribute) ? Axis::Horizontal : Axis::Vertical);
    Rect own = view.frame();
    value = attributeValue(own, attribute);
    if (attribute != LayoutAttribute::Width && attribute != LayoutAttribute::Height) inner = true;
  } else if (other->isDescendantOfView(view)) {
    resolve(*other, isHorizontal(attribute) ? Axis::Horizontal : Axis::Vertical);
    // Expressed in the view's own space, so an end rule on a child ending at 120, with a constant
    // of 10, makes the view 130 long.
    Point o = originInRoot(*other->superview());
    Point mine = originInRoot(view);
    Rect r = other->frame();
    r.origin.x += o.x - mine.x;
    r.origin.y += o.y - mine.y;
    value = attributeValue(r, attribute);
    inner = true;
  } else {
    resolve(*other, isHorizontal(attribute) ? Axis::Horizontal : Axis::Vertical);
    value = attributeValue(rectInSuperviewOf(*other, view), attribute);
  }
  return value * constraint.multiplier() + constraint.constant();
}

void Layout::resolve(View& view, Axis axis) {
  auto key = std::make_pair(static_cast<const View*>(&view), axis);
  if (state_.count(key)) return;  // done, or in progress (a cycle: use the current frame)
  const bool horizontal = axis == Axis::Horizontal;
  std::vector<const Constraint*> rules;
  for (const auto& c : view.constraints()) {
    if (onAxis(c->attribute(), horizontal)) rules.push_back(c.get());
  }
  // Without rules on this axis the frame stays as it is.
  if (rules.empty()) return;
  state_[key] = State::InProgress;

  const auto kStart = horizontal ? LayoutAttribute::Left : LayoutAttribute::Top;
  const auto kEnd = horizontal ? LayoutAttribute::Right : LayoutAttribute::Bottom;
  const auto kCenter = horizontal ? LayoutAttribute::CenterX : LayoutAttribute::CenterY;
  const auto kSize = horizontal ? LayoutAttribute::Width : LayoutAttribute::Height;

  // The equality in force per attribute: highest priority, the later one on a tie.
  std::map<LayoutAttribute, Rule> equal;
  std::vector<Rule> atLeast, atMost;
  std::optional<double> innerSize;
  for (const Constraint* c : rules) {
    bool inner = false;
    bool contentEdge = false;
    double v = valueOf(*c, view, inner, contentEdge);
    if (contentEdge) continue;  // sizes the scroll view's content, not this view
    if (inner) {
      // Measured from this view's own origin: an end rule gives the size.
      if (c->attribute() == kEnd && c->relation() == LayoutRelation::Equal) innerSize = v;
      continue;
    }
    Rule rule{v, c};
    if (c->relation() == LayoutRelation::Equal) {
      auto it = equal.find(c->attribute());
      if (it == equal.end() || c->priority() >= it->second.constraint->priority()) equal[c->attribute()] = rule;
    } else if (c->relation() == LayoutRelation::GreaterThanOrEqual) {
      atLeast.push_back(rule);
    } else {
      atMost.push_back(rule);
    }
  }
  auto has = [&](LayoutAttribute a) { return equal.count(a) != 0; };
  auto eq = [&](LayoutAttribute a) { return equal.at(a).value; };

  Rect frame = view.frame();
  double position = horizontal ? frame.x() : frame.y();
  double size = horizontal ? frame.width() : frame.height();

  // Size.
  bool sizeFixed = true;
  // An explicit size wins, then two anchors, then the content. Start 20 and centre 100 give 160;
  // end 200 and centre 150 give 100.
  if (has(kSize)) {
    size = eq(kSize);
  } else if (has(kStart) && has(kEnd)) {
    size = eq(kEnd) - eq(kStart);
  } else if (has(kStart) && has(kCenter)) {
    size = 2 * (eq(kCenter) - eq(kStart));
  } else if (has(kEnd) && has(kCenter)) {
    size = 2 * (eq(kEnd) - eq(kCenter));
  } else if (innerSize) {
    size = *innerSize;
  } else {
    Size natural = view.intrinsicContentSize();
    if (horizontal && natural.width != View::kNoIntrinsicMetric) {
      size = natural.width;
    } else if (!horizontal && natural.height != View::kNoIntrinsicMetric) {
      // The height depends on the width already in the frame, so the horizontal axis has to be
      // solved first.
      size = view.sizeThatFits(Size{view.frame().width(), TextMeasure::kUnbounded}).height;
    } else {
      sizeFixed = false;
    }
  }
  for (const auto& r : atLeast) {
    if (r.constraint->attribute() == kSize) size = std::max(size, r.value);
  }
  // Applied after the minimums, so with at least 100 and at most 80 the size is 80. Priorities
  // play no part in inequalities.
  for (const auto& r : atMost) {
    if (r.constraint->attribute() == kSize) size = std::min(size, r.value);
  }
  size = std::max(0.0, size);

  // Position.
  const bool startFixed = has(kStart);
  // Start outranks end, and end outranks centre; with start and size both set, an equality on the
  // end has no effect here.
  if (startFixed) {
    position = eq(kStart);
  } else if (has(kEnd)) {
    position = eq(kEnd) - size;
  } else if (has(kCenter)) {
    position = eq(kCenter) - size / 2;
  }
  // Inequalities on the edges: shrink a view whose other edge is pinned, else move it.
  for (const auto& r : atMost) {
    // With start fixed at 20 and size 300, a limit of 280 cuts the size to 260; without a fixed
    // start the view moves to -20.
    if (r.constraint->attribute() == kEnd && position + size > r.value) {
      if (startFixed) size = std::max(0.0, r.value - position);
      else position = r.value - size;
    } else if (r.constraint->attribute() == kStart && position > r.value) {
      position = r.value;
    }
  }
  for (const auto& r : atLeast) {
    if (r.constraint->attribute() == kStart && position < r.value) {
      // Taken before position changes, so the far edge holds: position 10 with size 90 under a
      // minimum of 30 becomes 30 with size 70.
      if (has(kEnd)) size = std::max(0.0, position + size - r.value);
      position = r.value;
    } else if (r.constraint->attribute() == kEnd && position + size < r.value) {
      if (startFixed && !has(kSize)) size = r.value - position;
      else position = r.value - size;
    }
  }
  (void)sizeFixed;

  Rect updated = frame;
  if (horizontal) {
    updated.origin.x = position;
    updated.size.width = size;
  } else {
    updated.origin.y = position;
    updated.size.height = size;
  }
  if (!(updated == frame)) {
    view.setFrame(updated);
    changed_ = true;
  }
  state_[key] = State::Done;
}

bool Layout::resolveSubviews(View& parent) {
  changed_ = false;
  auto children = parent.subviews();  // a copy: hooks may change the tree
  for (auto& child : children) resolve(*child, Axis::Horizontal);
  for (auto& child : children) resolve(*child, Axis::Vertical);
  // Runs once the children's rules have been applied; valueOf flagged the content-edge rules, and
  // resolve left them out of those frames.
  if (auto* scroll = dynamic_cast<ScrollView*>(&parent)) scroll->fitContentSizeToConstraints();
  return changed_;
}

}  // namespace kit
