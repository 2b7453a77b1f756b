/*
 * Declares a builder with two levels that share the same attribute names. Called on the maker,
 * such a name opens a new chain; called on a chain, it adds to that chain. Each call returns the
 * chain by reference, so a whole rule reads as one expression, and the maker keeps every chain
 * until constraints() collects the results. Chains refer back to their maker and must not be used
 * after it is destroyed.
 */
#pragma once
// The constraint builder handed to View::makeConstraints / updateConstraints /
// remakeConstraints:
//
//   loginButton->makeConstraints([&](kit::ConstraintMaker& make) {
//     make.left().right().equalTo(view).inset(10);
//     make.top().equalTo(view->centerYAnchor()).offset(80);
//     make.height().equalTo(44);
//   });
//
// A chain names one or more attributes, then a relation to a constant, a size, a view (its
// same attributes), the superview or an anchor, then modifiers: offset (added to every
// constant), inset (inward: + for left and top, - for right and bottom), insets (per edge),
// multipliedBy / dividedBy, priority.
#include "kit/foundation/Geometry.h"
#include "kit/ui/Constraint.h"

#include <deque>
#include <memory>
#include <vector>

namespace kit {

// A forward declaration is enough, since this header handles View only through smart pointers.
class View;

class ConstraintMaker {
 public:
  // One rule expression in progress. Being nested in ConstraintMaker, which Constraint names as a
  // friend, lets it write the constraint's private fields directly.
  class Chain {
   public:
    Chain& left() { return add(LayoutAttribute::Left); }
    Chain& right() { return add(LayoutAttribute::Right); }
    Chain& top() { return add(LayoutAttribute::Top); }
    Chain& bottom() { return add(LayoutAttribute::Bottom); }
    // Leading and trailing are plain aliases of left and right, so they do not mirror for
    // right-to-left text.
    Chain& leading() { return add(LayoutAttribute::Left); }
    Chain& trailing() { return add(LayoutAttribute::Right); }
    Chain& width() { return add(LayoutAttribute::Width); }
    Chain& height() { return add(LayoutAttribute::Height); }
    Chain& centerX() { return add(LayoutAttribute::CenterX); }
    Chain& centerY() { return add(LayoutAttribute::CenterY); }
    Chain& edges();
    Chain& size();
    Chain& center();

    // For a position attribute the number is measured from the superview's same edge or centre;
    // for width and height it is the length itself.
    Chain& equalTo(double constant) { return relate(LayoutRelation::Equal, constant); }
    Chain& equalTo(Size size) { return relate(LayoutRelation::Equal, size); }
    Chain& equalTo(const std::shared_ptr<View>& view) { return relate(LayoutRelation::Equal, view); }
    Chain& equalTo(const LayoutAnchor& anchor) { return relate(LayoutRelation::Equal, anchor); }
    Chain& equalToSuperview();
    Chain& greaterThanOrEqualTo(double constant) { return relate(LayoutRelation::GreaterThanOrEqual, constant); }
    Chain& greaterThanOrEqualTo(const std::shared_ptr<View>& view) {
      return relate(LayoutRelation::GreaterThanOrEqual, view);
    }
    Chain& greaterThanOrEqualTo(const LayoutAnchor& anchor) {
      return relate(LayoutRelation::GreaterThanOrEqual, anchor);
    }
    Chain& lessThanOrEqualTo(double constant) { return relate(LayoutRelation::LessThanOrEqual, constant); }
    Chain& lessThanOrEqualTo(const std::shared_ptr<View>& view) {
      return relate(LayoutRelation::LessThanOrEqual, view);
    }
    Chain& lessThanOrEqualTo(const LayoutAnchor& anchor) { return relate(LayoutRelation::LessThanOrEqual, anchor); }

    Chain& offset(double amount);
    Chain& inset(double amount);
    Chain& insets(EdgeInsets insets);
    Chain& multipliedBy(double factor);
    Chain& dividedBy(double divisor);
    Chain& priority(double value);

   private:
    // Lets the maker call the private constructor and read made_, so chains are only started
    // through it.
    friend class ConstraintMaker;
    explicit Chain(ConstraintMaker& maker) : maker_(maker) {}
    Chain& add(LayoutAttribute attribute);
    Chain& relate(LayoutRelation relation, double constant);
    Chain& relate(LayoutRelation relation, Size size);
    Chain& relate(LayoutRelation relation, const std::shared_ptr<View>& view);
    Chain& relate(LayoutRelation relation, const LayoutAnchor& anchor);
    std::shared_ptr<Constraint> make(LayoutAttribute attribute, LayoutRelation relation);

    // A reference, not a copy: chains in a copied maker would still point to the original one.
    ConstraintMaker& maker_;
    // Not cleared by a relation, so a later relation on the chain covers these names again.
    std::vector<LayoutAttribute> attributes_;
    // Shared with the list constraints() returns, so a modifier called after collecting still
    // changes the same objects.
    std::vector<std::shared_ptr<Constraint>> made_;
  };

  explicit ConstraintMaker(const std::shared_ptr<View>& view);

  Chain& left() { return start().left(); }
  Chain& right() { return start().right(); }
  Chain& top() { return start().top(); }
  Chain& bottom() { return start().bottom(); }
  Chain& leading() { return start().leading(); }
  Chain& trailing() { return start().trailing(); }
  Chain& width() { return start().width(); }
  Chain& height() { return start().height(); }
  Chain& centerX() { return start().centerX(); }
  Chain& centerY() { return start().centerY(); }
  Chain& edges() { return start().edges(); }
  Chain& size() { return start().size(); }
  Chain& center() { return start().center(); }

  // Every constraint the chains made, in order.
  std::vector<std::shared_ptr<Constraint>> constraints() const;

 private:
  // Appends an empty chain; the attribute call that follows gives it its first name.
  Chain& start();

  // Weak, and passed on weakly to each constraint, so a rule does not keep its own view alive.
  std::weak_ptr<View> view_;
  // A deque keeps references to its elements valid when it grows at the end, so a Chain& returned
  // earlier survives the start of another chain. A vector could move them.
  std::deque<Chain> chains_;
};

}  // namespace kit
