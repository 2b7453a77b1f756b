#pragma once
// The base of everything on screen: a rectangle in its superview's coordinates with a look,
// an ordered list of subviews it owns, layout, hit testing, gestures and animations.
//
// Views live in std::shared_ptr (create them with std::make_shared). A view owns its
// subviews; its superview, window and controller are weak back references (a view's
// superview forgets it when the superview goes), so a constructor may already build and add
// its subviews.
#include "kit/foundation/Geometry.h"
#include "kit/ui/Color.h"
#include "kit/ui/LayoutAnchor.h"
#include "kit/ui/Transform.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class Animation;
class Constraint;
class ConstraintMaker;
class GestureRecognizer;
class ViewController;
class Window;
struct AnimationOptions;

enum class ContentMode {
  ScaleToFill,
  ScaleAspectFit,
  ScaleAspectFill,
  Redraw,
  Center,
  Top,
  Bottom,
  Left,
  Right,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
};

class View : public std::enable_shared_from_this<View> {
 public:
  static constexpr double kNoIntrinsicMetric = -1;

  View();
  explicit View(Rect frame);
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // --- Geometry. The frame is in the superview's coordinates and ignores the transform;
  // the bounds' origin is the scroll offset of what the view shows.
  Rect frame() const { return frame_; }
  void setFrame(Rect frame);
  Rect bounds() const { return Rect(boundsOrigin_, frame_.size); }
  void setBounds(Rect bounds);
  Point center() const { return {frame_.midX(), frame_.midY()}; }
  void setCenter(Point center);
  const Transform& transform() const { return transform_; }
  void setTransform(const Transform& transform);

  // --- Look.
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Color color);
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius) { cornerRadius_ = radius; }
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width) { borderWidth_ = width; }
  Color borderColor() const { return borderColor_; }
  void setBorderColor(Color color) { borderColor_ = color; }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode) { contentMode_ = mode; }
  // The tint of this view, else of the nearest superview that has one, else system blue.
  Color tintColor() const;
  void setTintColor(Color color) { tintColor_ = color; hasTintColor_ = true; }
  bool hasOwnTintColor() const { return hasTintColor_; }

  // --- Identity and interaction.
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  // A name for tests and debugging; shown nowhere.
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string identifier) { accessibilityIdentifier_ = std::move(identifier); }

  // --- The view tree. Adding a view that has another superview moves it.
  std::shared_ptr<View> superview() const;
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  void addSubview(const std::shared_ptr<View>& view);
  void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
  void insertSubviewBelowSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void insertSubviewAboveSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void removeFromSuperview();
  void bringSubviewToFront(const std::shared_ptr<View>& view);
  void sendSubviewToBack(const std::shared_ptr<View>& view);
  // This view or the first descendant (depth first, in subview order) with the tag.
  std::shared_ptr<View> viewWithTag(long tag);
  bool isDescendantOfView(const View& ancestor) const;
  // The window this view is in, if any.
  std::shared_ptr<Window> window() const;
  // The controller whose root view this is, if any.
  std::shared_ptr<ViewController> viewController() const;
  // Whether `object` (compared by its most derived address, never dereferenced) is this
  // view, one of its superviews, or the controller of one of them.
  bool isWithin(const void* object) const;

  // Hooks around changes of the tree.
  virtual void didAddSubview(View& subview);
  virtual void willRemoveSubview(View& subview);
  virtual void didMoveToSuperview();
  virtual void didMoveToWindow();

  // --- Layout. A layout pass resolves the constraints of each view's subviews and calls
  // layoutSubviews on views that need it, top down. setNeedsLayout asks for a pass on the
  // next turn of the run loop; layoutIfNeeded runs one now. Overrides of layoutSubviews
  // call the base first.
  virtual void layoutSubviews();
  void setNeedsLayout();
  void layoutIfNeeded();
  bool needsLayout() const { return needsLayout_; }
  // The natural size of the content (kNoIntrinsicMetric where there is none).
  virtual Size intrinsicContentSize() const;
  // The size that best fits within `size`; by default the natural size, else the current size.
  virtual Size sizeThatFits(Size size) const;
  void sizeToFit();
  // Tells layout that the natural size changed (text, image or font set).
  void invalidateIntrinsicContentSize();

  // --- First display. willFirstDisplay runs once, in the first layout pass that finds the
  // view in a window with neither it nor a superview hidden: the moment the platform would
  // draw it for the first time, headless as well as in a window on the desktop. It runs
  // before the view's subviews are laid out in that pass, so what it adds is placed at once.
  // A view that builds its content when first shown (not when made) overrides it.
  virtual void willFirstDisplay() {}
  bool hasDisplayed() const { return displayed_; }

  // --- Constraints (see ConstraintMaker.h).
  void makeConstraints(const std::function<void(ConstraintMaker&)>& build);
  // Changes the constant of matching constraints, adds the others.
  void updateConstraints(const std::function<void(ConstraintMaker&)>& build);
  // Drops this view's constraints, then makes the new ones.
  void remakeConstraints(const std::function<void(ConstraintMaker&)>& build);
  void removeConstraints();
  const std::vector<std::shared_ptr<Constraint>>& constraints() const { return constraints_; }
  LayoutAnchor leftAnchor() { return anchor(LayoutAttribute::Left); }
  LayoutAnchor rightAnchor() { return anchor(LayoutAttribute::Right); }
  LayoutAnchor topAnchor() { return anchor(LayoutAttribute::Top); }
  LayoutAnchor bottomAnchor() { return anchor(LayoutAttribute::Bottom); }
  LayoutAnchor leadingAnchor() { return anchor(LayoutAttribute::Left); }
  LayoutAnchor trailingAnchor() { return anchor(LayoutAttribute::Right); }
  LayoutAnchor widthAnchor() { return anchor(LayoutAttribute::Width); }
  LayoutAnchor heightAnchor() { return anchor(LayoutAttribute::Height); }
  LayoutAnchor centerXAnchor() { return anchor(LayoutAttribute::CenterX); }
  LayoutAnchor centerYAnchor() { return anchor(LayoutAttribute::CenterY); }
  LayoutAnchor anchor(LayoutAttribute attribute);

  // --- Coordinates. A null view means the window's (the root's) coordinates.
  Point convertPointToView(Point point, const View* view) const;
  Point convertPointFromView(Point point, const View* view) const;
  Rect convertRectToView(Rect rect, const View* view) const;

  // --- Touches. hitTest answers the deepest view under a point in this view's coordinates
  // that takes touches: hidden views, views of alpha below 0.01 and views with interaction
  // off are skipped with their subviews; later subviews lie above earlier ones.
  virtual std::shared_ptr<View> hitTest(Point point);
  virtual bool pointInside(Point point) const;
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
  // A tap that no gesture recogniser took is offered to the view under the finger, then to
  // its superviews, until one answers true (controls act, cells select, fields edit).
  virtual bool handleTap(Point pointInSelf);

  // --- Keyboard focus.
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  // Resigns the first responder if it is this view or inside it; `force` ignores the
  // responder's refusal. Answers whether nothing inside is first responder afterwards.
  bool endEditing(bool force);

  // --- Animations. Inside the block, changes of frame, bounds, centre, alpha, background
  // colour and transform take their new value at once and are recorded as transitions;
  // completion runs (finished = true) when the duration has passed on the clock.
  static void animateWithDuration(double duration, const std::function<void()>& animations,
                                  std::function<void(bool)> completion = {});
  static void animateWithDuration(double duration, double delay, const AnimationOptions& options,
                                  const std::function<void()>& animations, std::function<void(bool)> completion = {});
  // Key frames: inside the block, addKeyframe adds a step at a relative start and duration.
  static void animateKeyframesWithDuration(double duration, double delay, const std::function<void()>& animations,
                                           std::function<void(bool)> completion = {});
  static void addKeyframeWithRelativeStartTime(double relativeStartTime, double relativeDuration, const std::function<void()>& animations);
  static void performWithoutAnimation(const std::function<void()>& changes);
  // Layer-style animations attached under a key (see Animation.h); the model values are
  // not changed by them.
  void addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key);
  std::shared_ptr<Animation> animationForKey(const std::string& key) const;
  std::vector<std::string> animationKeys() const;
  void removeAnimationForKey(const std::string& key);
  // Removes layer animations and ends block animations of this view (finished = false).
  void removeAllAnimations();

 protected:
  // Called for a subview whose superview is this view, before its constraints resolve;
  // scroll views use it to measure their content.
  virtual void didResolveConstraintsOfSubviews() {}

 private:
  friend class Layout;
  friend class ViewController;
  friend class Window;
  friend class Animation;

  void attach(const std::shared_ptr<View>& view, std::size_t index);
  void detachFromSuperview();
  void notifyMovedToWindow();
  void markNeedsLayout();
  View* root();
  static Point toRoot(const View& view, Point p);
  static Point fromRoot(const View& view, Point p);
  void layoutPass();
  void layoutTree(bool& changed, bool onScreen);
  void finishAnimation(const std::string& key, bool finished);
  template <class V>
  void recordChange(const char* property, const V& from, const V& to);
  void installConstraints(const std::function<void(ConstraintMaker&)>& build, int mode);

  Rect frame_;
  Point boundsOrigin_;
  Transform transform_;
  Color backgroundColor_ = Color::clearColor();
  double alpha_ = 1;
  bool hidden_ = false;
  double cornerRadius_ = 0;
  bool clipsToBounds_ = false;
  double borderWidth_ = 0;
  Color borderColor_ = Color::blackColor();
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  Color tintColor_;
  bool hasTintColor_ = false;
  long tag_ = 0;
  bool userInteractionEnabled_ = true;
  std::string accessibilityIdentifier_;

  View* superview_ = nullptr;  // cleared by the superview when it goes
  std::vector<std::shared_ptr<View>> subviews_;
  ViewController* controller_ = nullptr;  // cleared by the controller when it goes
  bool needsLayout_ = true;
  bool displayed_ = false;

  std::vector<std::shared_ptr<Constraint>> constraints_;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  std::map<std::string, std::shared_ptr<Animation>> animations_;
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace kit
