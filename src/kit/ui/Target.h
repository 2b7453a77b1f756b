#pragma once
// Target-action without owning the target. Controls, gesture recognisers and bar items refer
// to their targets weakly: an action bound to a screen does nothing once the screen is gone.
//
//   button->addTarget(this, &LoginViewController::loginAction, kit::ControlEvent::TouchUpInside);
//   field->setDelegate(kit::weakFrom(this));
//
// A target owned by a std::shared_ptr (every view and screen is) is held weakly. A view that
// wires its own controls in its constructor, before anything owns it, is held by identity
// instead: the action runs only while the control still lies inside that view.
// Delegates are always weak: set them once the object is owned (in viewDidLoad, a lazy
// getter or a create() function), never in a constructor.
#include "kit/ui/View.h"

#include <cassert>
#include <functional>
#include <memory>
#include <utility>

namespace kit {

// A weak reference of the object's own type, sharing ownership with whatever owns it.
template <class T>
std::weak_ptr<T> weakFrom(T* object) {
  if (object == nullptr) return {};
  auto owner = object->weak_from_this().lock();
  assert(owner && "set a delegate once its object is owned by a std::shared_ptr, not in its constructor");
  if (!owner) return {};
  return std::shared_ptr<T>(owner, object);
}

// `action` called on `target` while the target lives; nothing afterwards.
template <class T, class... Args>
std::function<void(Args...)> weakAction(T* target, void (T::*action)(Args...)) {
  std::weak_ptr<T> weak = weakFrom(target);
  return [weak, action](Args... args) {
    if (auto strong = weak.lock()) ((*strong).*action)(std::forward<Args>(args)...);
  };
}

// A target as controls and recognisers keep it (see above).
template <class T>
class TargetRef {
 public:
  explicit TargetRef(T* target) : raw_(target), identity_(dynamic_cast<const void*>(target)) {
    if (target && !target->weak_from_this().expired()) weak_ = weakFrom(target);
    owned_ = !weak_.expired();
  }

  const void* identity() const { return identity_; }

  // Runs `call(target)` if the target is alive; `holder` is the control or the recogniser's
  // view, used for a target bound during its construction.
  template <class F>
  void with(const View* holder, F&& call) const {
    if (owned_) {
      if (auto strong = weak_.lock()) call(*strong);
    } else if (holder && holder->isWithin(identity_)) {
      call(*raw_);
    }
  }

 private:
  T* raw_;
  const void* identity_;
  std::weak_ptr<T> weak_;
  bool owned_ = false;
};

}  // namespace kit
