/*
 * Turns call chains into Constraint objects. Attribute calls only collect names; a relation call
 * then makes one constraint per collected name, and modifiers edit the constraints made so far.
 * Order therefore matters: a modifier placed before the relation finds nothing to change. A second
 * relation on the same chain makes new constraints for all its attributes.
 */
#include "kit/ui/ConstraintMaker.h"

#include "kit/ui/View.h"

namespace kit {

ConstraintMaker::ConstraintMaker(const std::shared_ptr<View>& view) : view_(view) {}

ConstraintMaker::Chain& ConstraintMaker::start() {
  chains_.push_back(Chain(*this));
  return chains_.back();
}

std::vector<std::shared_ptr<Constraint>> ConstraintMaker::constraints() const {
  std::vector<std::shared_ptr<Constraint>> all;
  for (const auto& chain : chains_) all.insert(all.end(), chain.made_.begin(), chain.made_.end());
  return all;
}

ConstraintMaker::Chain& ConstraintMaker::Chain::add(LayoutAttribute attribute) {
  attributes_.push_back(attribute);
  return *this;
}

ConstraintMaker::Chain& ConstraintMaker::Chain::edges() {
  return top().left().bottom().right();
}

ConstraintMaker::Chain& ConstraintMaker::Chain::size() { return width().height(); }

ConstraintMaker::Chain& ConstraintMaker::Chain::center() { return centerX().centerY(); }

std::shared_ptr<Constraint> ConstraintMaker::Chain::make(LayoutAttribute attribute, LayoutRelation relation) {
  auto constraint = std::make_shared<Constraint>(maker_.view_, attribute);
  constraint->relation_ = relation;
  made_.push_back(constraint);
  return constraint;
}

ConstraintMaker::Chain& ConstraintMaker::Chain::relate(LayoutRelation relation, double constant) {
  for (auto attribute : attributes_) {
    auto c = make(attribute, relation);
    // A position equal to a number is measured from the superview's matching edge.
    if (attribute != LayoutAttribute::Width && attribute != LayoutAttribute::Height) {
      if (auto view = maker_.view_.lock()) {
        // The superview is looked up now, not at layout time. A view without a parent gets a rule
        // with no second side, so add it to its parent first.
        if (auto parent = view->superview()) c->second_ = LayoutAnchor{parent, attribute};
      }
    }
    c->constant_ = constant;
  }
  return *this;
}

ConstraintMaker::Chain& ConstraintMaker::Chain::relate(LayoutRelation relation, Size size) {
  for (auto attribute : attributes_) {
    auto c = make(attribute, relation);
    // size().equalTo(Size{30, 20}) gives a width of 30 and a height of 20.
    c->constant_ = attribute == LayoutAttribute::Height ? size.height : size.width;
  }
  return *this;
}

ConstraintMaker::Chain& ConstraintMaker::Chain::relate(LayoutRelation relation, const std::shared_ptr<View>& view) {
  for (auto attribute : attributes_) make(attribute, relation)->second_ = LayoutAnchor{view, attribute};
  return *this;
}

ConstraintMaker::Chain& ConstraintMaker::Chain::relate(LayoutRelation relation, const LayoutAnchor& anchor) {
  // Unlike the view overload, every attribute is tied to the one attribute the anchor names.
  for (auto attribute : attributes_) make(attribute, relation)->second_ = anchor;
  return *this;
}

ConstraintMaker::Chain& ConstraintMaker::Chain::equalToSuperview() {
  auto view = maker_.view_.lock();
  // With no superview, second_ is still set, but its view locks to null.
  return relate(LayoutRelation::Equal, view ? view->superview() : nullptr);
}

ConstraintMaker::Chain& ConstraintMaker::Chain::offset(double amount) {
  // Adds to what is there: equalTo(10).offset(5) ends at 15, and repeated calls accumulate.
  for (auto& c : made_) c->constant_ += amount;
  return *this;
}

ConstraintMaker::Chain& ConstraintMaker::Chain::inset(double amount) {
  // In a parent 320 wide, left().right().equalToSuperview().inset(10) stores +10 and -10, which
  // puts the edges at 10 and 310.
  for (auto& c : made_) {
    switch (c->attribute_) {
      case LayoutAttribute::Left:
      case LayoutAttribute::Top: c->constant_ += amount; break;
      case LayoutAttribute::Right:
      case LayoutAttribute::Bottom: c->constant_ -= amount; break;
      default: break;  // sizes and centres are not inset
    }
  }
  return *this;
}

ConstraintMaker::Chain& ConstraintMaker::Chain::insets(EdgeInsets insets) {
  for (auto& c : made_) {
    switch (c->attribute_) {
      case LayoutAttribute::Left: c->constant_ += insets.left; break;
      case LayoutAttribute::Top: c->constant_ += insets.top; break;
      case LayoutAttribute::Right: c->constant_ -= insets.right; break;
      case LayoutAttribute::Bottom: c->constant_ -= insets.bottom; break;
      default: break;
    }
  }
  return *this;
}

ConstraintMaker::Chain& ConstraintMaker::Chain::multipliedBy(double factor) {
  // Replaces the factor rather than compounding it, so the last call wins.
  for (auto& c : made_) c->multiplier_ = factor;
  return *this;
}

ConstraintMaker::Chain& ConstraintMaker::Chain::dividedBy(double divisor) {
  // dividedBy(4) stores 0.25; a zero divisor falls back to a factor of 1 instead of dividing by
  // zero.
  return multipliedBy(divisor != 0 ? 1.0 / divisor : 1.0);
}

ConstraintMaker::Chain& ConstraintMaker::Chain::priority(double value) {
  // Replaces the kRequired default, only on constraints already made.
  for (auto& c : made_) c->priority_ = value;
  return *this;
}

}  // namespace kit
