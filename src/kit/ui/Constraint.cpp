/*
 * Updates a rule's constant after it was made, and compares two rules while ignoring their own
 * view, constant and priority.
 */
#include "kit/ui/Constraint.h"

#include "kit/ui/View.h"

#include <utility>

namespace kit {

Constraint::Constraint(std::weak_ptr<View> view, LayoutAttribute attribute)
    : view_(std::move(view)), attribute_(attribute) {}

void Constraint::setConstant(double constant) {
  constant_ = constant;
  // Once the view is gone, only the stored number changes.
  if (auto v = view_.lock()) {
    if (auto parent = v->superview()) parent->setNeedsLayout();
    v->setNeedsLayout();
  }
}

bool Constraint::matches(const Constraint& other) const {
  if (attribute_ != other.attribute_ || relation_ != other.relation_ || multiplier_ != other.multiplier_) return false;
  if (second_.has_value() != other.second_.has_value()) return false;
  if (!second_) return true;
  // Views compare by identity; two expired ones both lock to null and count as equal.
  return second_->attribute == other.second_->attribute && second_->view.lock() == other.second_->view.lock();
}

}  // namespace kit
