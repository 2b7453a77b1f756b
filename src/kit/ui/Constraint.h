#pragma once
// One layout rule of a view: attribute (=, >= or <=) the other side times the multiplier
// plus the constant, where the other side is another view's attribute or nothing (then the
// rule is "attribute = constant"). Made with ConstraintMaker; resolved by Layout.
#include "kit/ui/LayoutAnchor.h"

#include <memory>
#include <optional>

namespace kit {

enum class LayoutRelation { Equal, GreaterThanOrEqual, LessThanOrEqual };

class Constraint {
 public:
  static constexpr double kRequired = 1000;

  Constraint(std::weak_ptr<View> view, LayoutAttribute attribute);

  std::shared_ptr<View> view() const { return view_.lock(); }
  LayoutAttribute attribute() const { return attribute_; }
  LayoutRelation relation() const { return relation_; }
  const std::optional<LayoutAnchor>& second() const { return second_; }
  double multiplier() const { return multiplier_; }
  double constant() const { return constant_; }
  double priority() const { return priority_; }

  // Changes the constant and asks for a layout pass.
  void setConstant(double constant);
  // Same attribute, relation, other side and multiplier: what updateConstraints replaces.
  bool matches(const Constraint& other) const;

 private:
  friend class ConstraintMaker;

  std::weak_ptr<View> view_;
  LayoutAttribute attribute_;
  LayoutRelation relation_ = LayoutRelation::Equal;
  std::optional<LayoutAnchor> second_;
  double multiplier_ = 1;
  double constant_ = 0;
  double priority_ = kRequired;
};

}  // namespace kit
