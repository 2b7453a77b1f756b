/*
 * Works out what a view shows at one moment while animations play, writing the result into a
 * Presentation and leaving the view itself untouched. AnimationSnapshot::take fixes the time and
 * gathers the block transitions by view together with the screen transitions playing then. present
 * copies a view's own values, applies its block transitions, then runs its keyed layer animations
 * over that result, so a later step can start from what an earlier one left. Both kinds blend
 * through interpolate, which picks the mix overload for the type held. The other lookups return
 * pointers into the snapshot, which last no longer than it does.
 */
#include "kit/render/AnimationSnapshot.h"

#include "kit/ui/Animation.h"
#include "kit/ui/Animator.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/ScreenTransitions.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace kit {

namespace {

// The fraction is not clamped here, so one outside 0 to 1 runs past the ends; mix(10, 20, 0.25) is
// 12.5. The overloads below build on each other and must stay declared before their callers.
double mix(double a, double b, double f) { return a + (b - a) * f; }

Point mix(Point a, Point b, double f) { return {mix(a.x, b.x, f), mix(a.y, b.y, f)}; }

Size mix(Size a, Size b, double f) { return {mix(a.width, b.width, f), mix(a.height, b.height, f)}; }

Rect mix(const Rect& a, const Rect& b, double f) { return Rect(mix(a.origin, b.origin, f), mix(a.size, b.size, f)); }

Color mix(const Color& a, const Color& b, double f) {
  return Color(mix(a.red(), b.red(), f), mix(a.green(), b.green(), f), mix(a.blue(), b.blue(), f),
               mix(a.alpha(), b.alpha(), f));
}

// Blends the six entries one by one rather than angle and scale. Halfway from no turn to a quarter
// turn, a and b are both 0.5, which is a scale of about 0.71; the transform.rotation key path
// turns at a steady scale instead.
Transform mix(const Transform& a, const Transform& b, double f) {
  return {mix(a.a, b.a, f), mix(a.b, b.b, f), mix(a.c, b.c, f), mix(a.d, b.d, f), mix(a.tx, b.tx, f), mix(a.ty, b.ty, f)};
}

// Keeps the size: a 100 by 40 frame moved to centre (50, 50) gets origin (0, 30).
void moveCenterTo(Presentation& p, Point c) {
  p.frame.origin = {c.x - p.frame.width() / 2, c.y - p.frame.height() / 2};
}

void resizeAroundCenter(Presentation& p, const Rect& bounds) {
  // The centre has to be read before the frame is replaced, since it derives from that frame. Only
  // the size of the bounds reaches the frame; their origin goes to boundsOrigin.
  const Point c = p.center();
  p.boundsOrigin = bounds.origin;
  p.frame = Rect(c.x - bounds.width() / 2, c.y - bounds.height() / 2, bounds.width(), bounds.height());
}

// --- Block animations -------------------------------------------------------------------

void applyTransitionValue(Presentation& p, const std::string& property, const AnimatedValue& value) {
  // A value of another type than the property takes, or a property not listed here, leaves the
  // presentation as it was.
  if (property == "frame") {
    if (auto* r = std::get_if<Rect>(&value)) p.frame = *r;
  } else if (property == "bounds") {
    if (auto* r = std::get_if<Rect>(&value)) resizeAroundCenter(p, *r);
  } else if (property == "center") {
    if (auto* c = std::get_if<Point>(&value)) moveCenterTo(p, *c);
  } else if (property == "alpha") {
    if (auto* a = std::get_if<double>(&value)) p.alpha = std::clamp(*a, 0.0, 1.0);
  } else if (property == "backgroundColor") {
    if (auto* c = std::get_if<Color>(&value)) p.backgroundColor = *c;
  } else if (property == "transform") {
    if (auto* t = std::get_if<Transform>(&value)) p.transform = *t;
  }
}

// --- Layer animations -------------------------------------------------------------------

double scaleOf(const Transform& t) { return std::hypot(t.a, t.b); }

// Rebuilds the matrix from its angle and the two given scales, keeping the translation; any skew
// is not carried over. With a quarter turn, sx 2 and sy 3 give a = 0, b = 2, c = -3, d = 0.
Transform withScale(const Transform& t, double sx, double sy) {
  const double angle = std::atan2(t.b, t.a);
  return {sx * std::cos(angle), sx * std::sin(angle), -sy * std::sin(angle), sy * std::cos(angle), t.tx, t.ty};
}

// One scale, measured from a and b, serves both axes of the result.
Transform withRotation(const Transform& t, double radians) {
  const double s = scaleOf(t);
  return {s * std::cos(radians), s * std::sin(radians), -s * std::sin(radians), s * std::cos(radians), t.tx, t.ty};
}

template <class T>
const T* as(const AnimatedValue& v) {
  return std::get_if<T>(&v);
}

// get supplies what shows now, which stands in for a missing from or to value; set ignores a value
// of the wrong type, because as then yields null.
struct KeyPathAccess {
  const char* keyPath;
  AnimatedValue (*get)(const Presentation&);
  void (*set)(Presentation&, const AnimatedValue&);
};

// The animatable key paths of a view's layer and how each reads and writes what shows.
const KeyPathAccess kKeyPaths[] = {
    {"opacity", [](const Presentation& p) -> AnimatedValue { return p.alpha; },
     [](Presentation& p, const AnimatedValue& v) { if (auto* d = as<double>(v)) p.alpha = std::clamp(*d, 0.0, 1.0); }},
    {"position", [](const Presentation& p) -> AnimatedValue { return p.center(); },
     [](Presentation& p, const AnimatedValue& v) { if (auto* c = as<Point>(v)) moveCenterTo(p, *c); }},
    {"position.x", [](const Presentation& p) -> AnimatedValue { return p.center().x; },
     [](Presentation& p, const AnimatedValue& v) { if (auto* d = as<double>(v)) moveCenterTo(p, {*d, p.center().y}); }},
    {"position.y", [](const Presentation& p) -> AnimatedValue { return p.center().y; },
     [](Presentation& p, const AnimatedValue& v) { if (auto* d = as<double>(v)) moveCenterTo(p, {p.center().x, *d}); }},
    {"bounds", [](const Presentation& p) -> AnimatedValue { return p.bounds(); },
     [](Presentation& p, const AnimatedValue& v) { if (auto* r = as<Rect>(v)) resizeAroundCenter(p, *r); }},
    {"bounds.size", [](const Presentation& p) -> AnimatedValue { return p.frame.size; },
     [](Presentation& p, const AnimatedValue& v) { if (auto* s = as<Size>(v)) resizeAroundCenter(p, Rect(p.boundsOrigin, *s)); }},
    {"transform", [](const Presentation& p) -> AnimatedValue { return p.transform; },
     [](Presentation& p, const AnimatedValue& v) { if (auto* t = as<Transform>(v)) p.transform = *t; }},
    {"transform.scale", [](const Presentation& p) -> AnimatedValue { return scaleOf(p.transform); },
     [](Presentation& p, const AnimatedValue& v) { if (auto* d = as<double>(v)) p.transform = withScale(p.transform, *d, *d); }},
    {"transform.scale.x", [](const Presentation& p) -> AnimatedValue { return p.transform.a; },
     [](Presentation& p, const AnimatedValue& v) { if (auto* d = as<double>(v)) p.transform = withScale(p.transform, *d, std::hypot(p.transform.c, p.transform.d)); }},
    {"transform.scale.y", [](const Presentation& p) -> AnimatedValue { return p.transform.d; },
     [](Presentation& p, const AnimatedValue& v) { if (auto* d = as<double>(v)) p.transform = withScale(p.transform, scaleOf(p.transform), *d); }},
    {"transform.rotation", [](const Presentation& p) -> AnimatedValue { return std::atan2(p.transform.b, p.transform.a); },
     [](Presentation& p, const AnimatedValue& v) { if (auto* d = as<double>(v)) p.transform = withRotation(p.transform, *d); }},
    {"transform.rotation.z", [](const Presentation& p) -> AnimatedValue { return std::atan2(p.transform.b, p.transform.a); },
     [](Presentation& p, const AnimatedValue& v) { if (auto* d = as<double>(v)) p.transform = withRotation(p.transform, *d); }},
    {"transform.translation.x", [](const Presentation& p) -> AnimatedValue { return p.transform.tx; },
     [](Presentation& p, const AnimatedValue& v) { if (auto* d = as<double>(v)) p.transform.tx = *d; }},
    {"transform.translation.y", [](const Presentation& p) -> AnimatedValue { return p.transform.ty; },
     [](Presentation& p, const AnimatedValue& v) { if (auto* d = as<double>(v)) p.transform.ty = *d; }},
    {"backgroundColor", [](const Presentation& p) -> AnimatedValue { return p.backgroundColor; },
     [](Presentation& p, const AnimatedValue& v) { if (auto* c = as<Color>(v)) p.backgroundColor = *c; }},
    {"strokeEnd", [](const Presentation& p) -> AnimatedValue { return p.strokeEnd; },
     [](Presentation& p, const AnimatedValue& v) { if (auto* d = as<double>(v)) p.strokeEnd = std::clamp(*d, 0.0, 1.0); }},
};

// Null for a key path not in the table; applyLayerAnimation then skips that animation.
const KeyPathAccess* accessFor(const std::string& keyPath) {
  for (const auto& access : kKeyPaths) {
    if (keyPath == access.keyPath) return &access;
  }
  return nullptr;
}

// How far through its cycle an animation is `local` seconds after it began (curve applied),
// or nothing when it has no effect then.
std::optional<double> cycleFraction(const Animation& animation, double local) {
  const bool keepsStart = animation.fillMode() == FillMode::Backwards || animation.fillMode() == FillMode::Both;
  const bool keepsEnd = animation.fillMode() == FillMode::Forwards || animation.fillMode() == FillMode::Both;
  if (local < 0) return keepsStart ? std::optional<double>(curveValue(animation.timingCurve(), 0)) : std::nullopt;
  // Has to come before the fmod below: at the end of a single 2 second cycle fmod(2, 2) is 0,
  // which would show the start again instead of the end.
  if (local >= animation.totalDuration()) return keepsEnd ? std::optional<double>(1.0) : std::nullopt;
  const double duration = animation.duration();
  // Keeps the division below away from zero.
  if (duration <= 0) return 1.0;
  // Folds repeats into one cycle before the curve is applied: with a duration of 2, a local time
  // of 5 gives 1, so the curve is asked for 0.5.
  return curveValue(animation.timingCurve(), std::fmod(local, duration) / duration);
}

std::optional<AnimatedValue> keyframeValue(const KeyframeAnimation& animation, double fraction) {
  // A path that is not empty wins over the values.
  if (animation.path && !animation.path->isEmpty()) return AnimatedValue(animation.path->pointAt(fraction));
  const auto& values = animation.values;
  if (values.empty()) return std::nullopt;
  if (values.size() == 1) return values.front();
  const std::size_t segments = values.size() - 1;
  std::vector<double> times = animation.keyTimes;
  // Key times that do not match the values in number are replaced by even spacing, so times[i + 1]
  // below exists: five values get 0, 0.25, 0.5, 0.75 and 1.
  if (times.size() != values.size()) {
    times.clear();
    for (std::size_t i = 0; i <= segments; ++i) times.push_back(static_cast<double>(i) / static_cast<double>(segments));
  }
  // Finds the segment holding the fraction and stops at the last one, so i + 1 stays a valid
  // index. With times 0, 0.5 and 1, a fraction of 0.6 gives i = 1, and within becomes 0.2.
  std::size_t i = 0;
  while (i + 1 < segments && fraction >= times[i + 1]) ++i;
  if (animation.calculationMode == CalculationMode::Discrete) {
    // Values jump without blending; the last one shows only once the fraction reaches its time.
    return fraction >= times[i + 1] ? values[i + 1] : values[i];
  }
  const double span = times[i + 1] - times[i];
  // A segment of no length gives its end value instead of dividing by zero. The clamp holds the
  // first or last value when the fraction lies outside the key times.
  const double within = span > 0 ? std::clamp((fraction - times[i]) / span, 0.0, 1.0) : 1.0;
  return interpolate(values[i], values[i + 1], within);
}

void applyLayerAnimation(Presentation& p, const Animation& animation, double local) {
  if (const auto* group = dynamic_cast<const AnimationGroup*>(&animation)) {
    // The fraction serves only to tell whether the group has an effect now; its curve is not
    // passed on to the children.
    if (!cycleFraction(animation, local)) return;
    for (const auto& child : group->animations) {
      // A child's time counts from its own begin time within the group. The cap freezes children
      // at the group's last moment while its fill mode holds it: with a total of 2, a local time
      // of 5 and a child beginning at 0.5, the child is asked for 1.5.
      if (child) applyLayerAnimation(p, *child, std::min(local, group->totalDuration()) - child->beginTime());
    }
    return;
  }
  const KeyPathAccess* access = accessFor(animation.keyPath());
  if (!access) return;
  auto fraction = cycleFraction(animation, local);
  if (!fraction) return;
  std::optional<AnimatedValue> value;
  if (const auto* basic = dynamic_cast<const BasicAnimation*>(&animation)) {
    // Read from the presentation, not the view, so a missing end includes what earlier animations
    // did. With opacity showing 0.8 and only a to value of 0, a linear animation shows 0.4
    // halfway.
    AnimatedValue current = access->get(p);
    value = interpolate(basic->fromValue.value_or(current), basic->toValue.value_or(current), *fraction);
  } else if (const auto* keyframes = dynamic_cast<const KeyframeAnimation*>(&animation)) {
    value = keyframeValue(*keyframes, *fraction);
  }
  // Still empty for keyframes with neither path nor values, and nothing is changed then.
  if (value) access->set(p, *value);
}

}  // namespace

// The curves run from 0 to 1. At 0.5, EaseIn gives 0.25 and EaseOut 0.75; EaseInOut gives 0.125 at
// 0.25 and 0.875 at 0.75, its two halves meeting at 0.5.
double curveValue(AnimationCurve curve, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (curve) {
    case AnimationCurve::Linear: return t;
    case AnimationCurve::EaseIn: return t * t;
    case AnimationCurve::EaseOut: return t * (2 - t);
    case AnimationCurve::EaseInOut: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
  }
  return t;
}

AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double fraction) {
  // Values of different types cannot be blended, so the target shows at once; without this check
  // std::get below would throw.
  if (from.index() != to.index()) return to;
  return std::visit(
      [&](const auto& a) -> AnimatedValue {
        using T = std::decay_t<decltype(a)>;
        return mix(a, std::get<T>(to), fraction);
      },
      from);
}

AnimationSnapshot AnimationSnapshot::take(double now) {
  AnimationSnapshot snapshot;
  snapshot.now_ = now;
  for (auto& transition : Animator::shared().transitions()) {
    // Transitions whose view is gone are dropped. The rest keep their order within each view,
    // which present relies on to tell earlier from later.
    auto view = transition.view.lock();
    if (view) snapshot.byView_[view.get()].push_back(std::move(transition));
  }
  snapshot.screens_ = ScreenTransitions::shared().playing(now);
  return snapshot;
}

const ScreenTransition* AnimationSnapshot::screenTransitionOf(const View& container) const {
  for (const auto& screen : screens_) {
    // A container that is gone locks to null and so matches no view.
    if (screen.isScreenChange() && screen.container.lock().get() == &container) return &screen;
  }
  return nullptr;
}

const ScreenTransition* AnimationSnapshot::barTransitionOf(const View& bar) const {
  for (const auto& screen : screens_) {
    auto held = screen.bar.lock();
    if (held.get() == &bar && screen.fadesBar()) return &screen;
  }
  return nullptr;
}

bool AnimationSnapshot::screensMoveByThemselves() const {
  // One transition without a followedCover is enough; with none playing the answer is false.
  return std::any_of(screens_.begin(), screens_.end(), [](const ScreenTransition& s) { return !s.followedCover; });
}

bool AnimationSnapshot::carries(const View& view) const {
  return std::any_of(screens_.begin(), screens_.end(), [&](const ScreenTransition& s) {
    return std::any_of(s.carried.begin(), s.carried.end(), [&](const CarriedBar& bar) { return bar.view.get() == &view; });
  });
}

const ScreenTransition* AnimationSnapshot::alertMotionOf(const View& alert) const {
  for (const auto& screen : screens_) {
    if (!screen.isScreenChange() && screen.front.get() == &alert) return &screen;
  }
  return nullptr;
}

const std::vector<Transition>* AnimationSnapshot::transitionsOf(const View& view) const {
  // The view's address serves as the key. Null means no transitions; a list that is found has at
  // least one, since take creates it by adding to it.
  auto it = byView_.find(&view);
  return it == byView_.end() ? nullptr : &it->second;
}

Presentation AnimationSnapshot::present(const View& view) const {
  Presentation p;
  p.frame = view.frame();
  p.boundsOrigin = view.bounds().origin;
  p.transform = view.transform();
  p.alpha = view.alpha();
  p.backgroundColor = view.backgroundColor();
  if (const auto* transitions = transitionsOf(view)) {
    // Later transitions of a property win once they have begun; one that has not begun shows
    // its starting value unless an earlier one of the same property is playing.
    std::vector<std::string> playing;
    // For alpha going 1 to 0 from time 0, and 0 to 1 from time 2, the second is skipped at time 1
    // and overwrites the first at time 3.
    for (const auto& t : *transitions) {
      const bool begun = now_ >= t.beginTime();
      const bool earlier = std::find(playing.begin(), playing.end(), t.property) != playing.end();
      if (!begun && earlier) continue;
      applyTransitionValue(p, t.property, begun ? interpolate(t.from, t.to, t.progress(now_)) : t.from);
      // A property is noted even when its transition is still waiting, so of several waiting ones
      // the first gives the starting value.
      if (!earlier) playing.push_back(t.property);
    }
    p.animating = !transitions->empty();
  }
  for (const auto& key : view.animationKeys()) {
    auto animation = view.animationForKey(key);
    if (!animation) continue;
    // Applied whether or not the animation counts as running; isRunning affects only the animating
    // flag.
    applyLayerAnimation(p, *animation, now_ - animation->startTime());
    p.animating = p.animating || animation->isRunning();
  }
  return p;
}

}  // namespace kit
