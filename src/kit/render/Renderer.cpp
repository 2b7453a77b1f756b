/*
 * Turns a window's view tree into pixels with Cairo, and hashes the same tree so that a caller can
 * tell whether a new picture is needed. Both paths lay the window out and then take one
 * AnimationSnapshot, so that a whole frame agrees on the clock. Screens are drawn first, then the
 * status bar, keyboard and alerts; drawView recurses through drawSubviews and drawChild and leaves
 * what is particular to a view to the ViewPainter found for its type. The running opacity_ is
 * shared by these nested calls, so code that changes it has to put it back.
 */
#include "kit/render/Renderer.h"

#include "kit/foundation/Clock.h"
#include "kit/render/ButtonPainter.h"
#include "kit/render/ImageViewPainter.h"
#include "kit/render/KeyboardStandIn.h"
#include "kit/render/LabelPainter.h"
#include "kit/render/NavigationBarPainter.h"
#include "kit/render/PickerViewPainter.h"
#include "kit/render/PieChartPainter.h"
#include "kit/render/ProgressOverlayPainter.h"
#include "kit/render/Shapes.h"
#include "kit/render/StatusBarPainter.h"
#include "kit/render/TabBarPainter.h"
#include "kit/render/TableViewCellPainter.h"
#include "kit/render/TextFieldPainter.h"
#include "kit/render/TextViewPainter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

#include <cairo.h>

#include <algorithm>

namespace kit {

namespace {

// drawView skips a view with less alpha than this together with its whole subtree, though
// digestView still hashes it.
constexpr double kInvisibleAlpha = 0.01;

// Order matters: painterFor takes the first painter whose paints() accepts a view, so a painter
// for a subclass has to stand before one that would accept the same view through its base class.
std::vector<std::unique_ptr<ViewPainter>> makePainters() {
  std::vector<std::unique_ptr<ViewPainter>> painters;
  painters.push_back(std::make_unique<LabelPainter>());
  painters.push_back(std::make_unique<ButtonPainter>());
  painters.push_back(std::make_unique<ImageViewPainter>());
  painters.push_back(std::make_unique<TextFieldPainter>());
  painters.push_back(std::make_unique<TextViewPainter>());
  painters.push_back(std::make_unique<NavigationBarPainter>());
  painters.push_back(std::make_unique<TabBarPainter>());
  painters.push_back(std::make_unique<TableViewCellPainter>());
  painters.push_back(std::make_unique<ProgressOverlayPainter>());
  painters.push_back(std::make_unique<PieChartPainter>());
  painters.push_back(std::make_unique<PickerViewPainter>());
  return painters;
}

// Moves user space from the superview's bounds coordinates into the view's.
void enterView(cairo_t* cr, const Presentation& shown) {
  // The transform works about the frame's centre, so the origin goes there first and afterwards
  // back by half the size and the bounds origin. With frame (10, 20, 100, 40) and bounds origin
  // (0, 50), the bounds point (0, 50) lands at x 0 - 50 + 60 = 10 and y 50 - 70 + 40 = 20, the
  // frame's corner.
  cairo_translate(cr, shown.center().x, shown.center().y);
  if (!shown.transform.isIdentity()) {
    const Transform& t = shown.transform;
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &m);
  }
  cairo_translate(cr, -shown.frame.width() / 2 - shown.boundsOrigin.x, -shown.frame.height() / 2 - shown.boundsOrigin.y);
}

// Whether a view drawn at `frame` in the current user space (no transform) would miss the
// area still visible.
bool outsideClip(cairo_t* cr, const Rect& frame) {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  // The extents come back in current user space, the space the frame is given in, so the two
  // compare directly. A frame that only touches the clip's edge counts as outside.
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  return frame.maxX() <= x0 || frame.minX() >= x1 || frame.maxY() <= y0 || frame.minY() >= y1;
}

// Whether a view shown as `shown` lies wholly outside `visible` (in its superview's bounds
// coordinates) with nothing of it drawn beyond its frame: no transform, and its subviews
// clipped to it or none.
bool drawnOutside(const View& view, const Presentation& shown, const Rect& visible) {
  // A transform can carry the view elsewhere and unclipped subviews can reach past its frame, so
  // the answer is a cautious false in both cases.
  if (!shown.transform.isIdentity() || (!view.clipsToBounds() && !view.subviews().empty())) return false;
  const Rect& frame = shown.frame;
  return frame.maxX() <= visible.minX() || frame.minX() >= visible.maxX() || frame.maxY() <= visible.minY() ||
         frame.minY() >= visible.maxY();
}

// The part of a view's bounds that can show, in its bounds coordinates: what `visible` (in its
// superview's) leaves of it, within its bounds when it clips to them; nothing when unknown.
std::optional<Rect> visibleWithin(const View& view, const Presentation& shown, const std::optional<Rect>& visible) {
  std::optional<Rect> inside;
  // With the frame at x 20 and a bounds origin of 0, a visible x of 50 becomes 50 - 20 + 0 = 30.
  // Under a transform this plain shift would not hold, so the area stays unknown.
  if (visible && shown.transform.isIdentity()) {
    inside = Rect(visible->x() - shown.frame.x() + shown.boundsOrigin.x,
                  visible->y() - shown.frame.y() + shown.boundsOrigin.y, visible->width(), visible->height());
  }
  // Without clipping, subviews may show beyond the bounds, so the area is handed on uncut. A
  // clipping view can fall back on its own bounds, which lets culling start again beneath a
  // transform.
  if (!view.clipsToBounds()) return inside;
  const Rect own = shown.bounds();
  if (!inside) return own;
  const double x0 = std::max(own.minX(), inside->minX());
  const double y0 = std::max(own.minY(), inside->minY());
  // Areas that do not meet give an empty size, not a negative one: bounds 0..100 against a visible
  // 150..200 start at 150 with a width of max(0, 100 - 150) = 0.
  return Rect(x0, y0, std::max(0.0, std::min(own.maxX(), inside->maxX()) - x0),
              std::max(0.0, std::min(own.maxY(), inside->maxY()) - y0));
}

// Where `point` of the current user space lies on a canvas drawn at `scale`, in points.
Point canvasPointOf(cairo_t* cr, Point point, double scale) {
  cairo_user_to_device(cr, &point.x, &point.y);
  return {point.x / scale, point.y / scale};
}

// Runs `draw` with user space moved `dx` to the right.
template <class Draw>
void moveAcross(cairo_t* cr, double dx, const Draw& draw) {
  if (dx == 0) {
    draw();
    return;
  }
  cairo_save(cr);
  cairo_translate(cr, dx, 0);
  draw();
  cairo_restore(cr);
}

}  // namespace

// A scale of zero or less stands for the main screen's scale here, whereas setScale falls back to
// 1.
Renderer::Renderer(double scale)
    : scale_(scale > 0 ? scale : Screen::mainScreen().scale()), images_(text_), painters_(makePainters()) {}

Renderer::~Renderer() = default;

void Renderer::setScale(double scale) { scale_ = scale > 0 ? scale : 1; }

Canvas Renderer::render(Window& window) { return render(window, Clock::now()); }

Canvas Renderer::render(Window& window, double now) {
  Canvas canvas(window.bounds().size, scale_);
  renderInto(canvas, window, now);
  return canvas;
}

void Renderer::renderInto(Canvas& canvas, Window& window, double now) {
  // Layout runs before the snapshot and the drawing, because both read the frames it may change.
  window.layoutIfNeeded();
  const AnimationSnapshot animations = AnimationSnapshot::take(now);
  // An opaque window covers the canvas itself.
  if (animations.present(window).backgroundColor.alpha() < 1) canvas.fill(Color::whiteColor());
  PaintContext context{canvas.context(), text_, images_, animations};
  opacity_ = 1;
  cairo_save(context.cairo);
  drawWindow(context, window);
  cairo_restore(context.cairo);
  // Worked out after drawing, because painters and drawView raise context.moving only while they
  // draw.
  moved_ = context.moving || !animations.empty() || animations.screensMoveByThemselves();
}

// Draws one view by itself on a canvas of its frame's size. As the root it sits at the canvas's
// top left corner without its frame position or transform, though its alpha still applies. No
// layout is run here and the canvas gets no white fill, unlike when a window is drawn.
Canvas Renderer::renderView(View& view, double now) {
  Canvas canvas(view.frame().size, scale_);
  const AnimationSnapshot animations = AnimationSnapshot::take(now);
  PaintContext context{canvas.context(), text_, images_, animations};
  opacity_ = 1;
  cairo_save(context.cairo);
  drawView(context, view, true);
  cairo_restore(context.cairo);
  moved_ = context.moving || !animations.empty() || animations.screensMoveByThemselves();
  return canvas;
}

void Renderer::drawWindow(PaintContext& context, Window& window) {
  cairo_t* cr = context.cairo;
  const Presentation shown = context.animations.present(window);
  Shapes::fill(cr, window.bounds(), shown.backgroundColor);
  const double lift = KeyboardStandIn::liftAt(window, context.now());
  const Rect all = window.bounds();
  if (lift > 0 && !Application::sharedApplication().isStatusBarHidden()) {
    // What lifts for the keyboard goes no higher than the status bar's bottom; under the
    // status bar the screens stay as they were.
    const double bar = StatusBarPainter::kHeight;
    // The screens are drawn twice under different clips, first the unlifted strip and then the
    // lifted rest. Painters must therefore bear running twice in one frame, and a view that
    // reaches into both areas is reported to observer_ twice.
    drawScreensOfWindow(context, window, 0, Rect(0, 0, all.width(), bar));
    drawScreensOfWindow(context, window, lift, Rect(0, bar, all.width(), all.height() - bar));
  } else {
    drawScreensOfWindow(context, window, lift, all);
  }
  // These come after the screens and outside their lift, so they lie on top and are not shifted by
  // it. Alerts come last and cover the rest.
  StatusBarPainter::draw(context, window);
  KeyboardStandIn::draw(context, window);
  drawAlerts(context, window);
}

void Renderer::drawScreensOfWindow(PaintContext& context, Window& window, double lift, const Rect& area) {
  cairo_t* cr = context.cairo;
  const auto alerts = window.alerts();
  cairo_save(cr);
  // The clip is set before the translation, so the area stays fixed in the window while the
  // content moves up beneath it.
  cairo_rectangle(cr, area.minX(), area.minY(), area.width(), area.height());
  cairo_clip(cr);
  cairo_translate(cr, 0, -lift);
  const ScreenTransition* screens = context.animations.screenTransitionOf(window);
  bool screensDrawn = false;
  for (const auto& subview : window.subviews()) {
    // Alerts found among the subviews are left to drawAlerts, which would otherwise draw them a
    // second time.
    if (std::find(alerts.begin(), alerts.end(), subview) == alerts.end()) {
      drawChild(context, window, screens, *subview, screensDrawn);
    }
  }
  cairo_restore(cr);
}

void Renderer::drawAlerts(PaintContext& context, Window& window) {
  for (const auto& alert : window.alerts()) drawAlert(context, *alert, context.animations.alertMotionOf(*alert));
  // Alerts already taken down, while they go.
  for (const auto& motion : context.animations.screenTransitions()) {
    // An alert that still has a superview is left to the loop above. The container is held weakly,
    // so one that is gone gives null and matches no window.
    if (motion.isScreenChange() || !motion.front || motion.front->superview()) continue;
    if (motion.container.lock().get() == &window) drawAlert(context, *motion.front, &motion);
  }
}

// Draws an alert at rest like any other view. One in motion is taken apart, since its pieces move
// differently: the dimming follows cover, the box slides or scales, and the other subviews are
// drawn where they stand.
void Renderer::drawAlert(PaintContext& context, View& alert, const ScreenTransition* motion) {
  if (!motion) {
    drawView(context, alert, false);
    return;
  }
  if (alert.isHidden()) return;
  cairo_t* cr = context.cairo;
  const double cover = std::clamp(motion->cover(context.now()), 0.0, 1.0);
  auto* asAlert = dynamic_cast<AlertView*>(&alert);
  const auto box = asAlert ? asAlert->box() : nullptr;
  cairo_save(cr);
  enterView(cr, context.animations.present(alert));
  const Color dimming = alert.backgroundColor();
  // A dimming colour of alpha 0.4 is filled at 0.2 when cover is 0.5.
  Shapes::fill(cr, alert.bounds(), dimming.withAlpha(dimming.alpha() * cover));
  for (const auto& subview : alert.subviews()) {
    if (subview != box) {
      drawView(context, *subview, false);
      continue;
    }
    cairo_save(cr);
    const Rect frame = box->frame();
    if (motion->style == ScreenTransitionStyle::Sheet) {
      // At cover 0 the box's top lies on the alert's bottom edge. In an alert 480 high with the
      // box at 300, the shift is 180 at first, 90 at cover 0.5 and 0 at the end.
      cairo_translate(cr, 0, (1 - cover) * (alert.bounds().height() - frame.minY()));
      drawView(context, *box, false);
    } else {
      // The scale runs from 1 + kAlertGrowth at cover 0 to 1 at cover 1, and the two translations
      // around it keep the box's centre in place.
      const double scale = 1 + ScreenTransition::kAlertGrowth * (1 - cover);
      cairo_translate(cr, frame.midX(), frame.midY());
      cairo_scale(cr, scale, scale);
      cairo_translate(cr, -frame.midX(), -frame.midY());
      // The box fades as one, in a layer of its own size.
      cairo_rectangle(cr, frame.minX(), frame.minY(), frame.width(), frame.height());
      cairo_clip(cr);
      cairo_push_group(cr);
      const double opacity = opacity_;
      // This only carries the effective opacity on to observer_; the fading in the picture comes
      // from painting the group with cover.
      opacity_ = opacity * cover;
      drawView(context, *box, false);
      opacity_ = opacity;
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, cover);
    }
    cairo_restore(cr);
  }
  cairo_restore(cr);
}

void Renderer::drawSubviews(PaintContext& context, View& view) {
  const ScreenTransition* screens = context.animations.screenTransitionOf(view);
  const ScreenTransition* barFade = context.animations.barTransitionOf(view);
  const double fade = barFade ? barFade->barFade(context.now()) : 1;
  cairo_t* cr = context.cairo;
  bool screensDrawn = false;
  // The bar's own items show in full, so neither groups nor the other look are needed. Beyond this
  // return barFade is not null, since fade is 1 without a transition.
  if (fade >= 1) {
    for (const auto& subview : view.subviews()) drawChild(context, view, screens, *subview, screensDrawn);
    return;
  }
  // The titles move with the screens while everything else fades in place.
  const auto* bar = dynamic_cast<const NavigationBar*>(&view);
  const auto shifts = bar ? NavigationBarPainter::titleShifts(*bar, *barFade, barFade->cover(context.now()))
                          : NavigationBarPainter::TitleShifts{};
  const View* ownTitle = bar ? bar->titleLabel().get() : nullptr;
  // The fading layers are the size of the bar, not of the window.
  cairo_save(cr);
  const Rect bounds = view.bounds();
  cairo_rectangle(cr, bounds.minX(), bounds.minY(), bounds.width(), bounds.height());
  cairo_clip(cr);
  const double opacity = opacity_;
  // Each look is gathered in a group and painted once, so overlapping items fade as one picture.
  // At a fade of 0.3 the bar's own items are painted at 0.3 and the other look at 0.7.
  cairo_push_group(cr);
  opacity_ = opacity * fade;
  for (const auto& subview : view.subviews()) {
    moveAcross(cr, subview.get() == ownTitle ? shifts.own : 0,
               [&] { drawChild(context, view, screens, *subview, screensDrawn); });
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, fade);
  // The bar's other look (what it showed before, or what it will show), where the bar has it.
  cairo_push_group(cr);
  opacity_ = opacity * (1 - fade);
  const BarLook& other = barFade->otherBarLook;
  for (const auto& item : other.views) {
    // An item that is still a subview of this bar was already handled in the first layer.
    if (item->superview().get() == &view) continue;
    moveAcross(cr, item == other.title ? shifts.other : 0, [&] { drawView(context, *item, false); });
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 1 - fade);
  opacity_ = opacity;
  cairo_restore(cr);
}

void Renderer::drawChild(PaintContext& context, View& container, const ScreenTransition* screens, View& child,
                         bool& screensDrawn) {
  if (context.animations.carries(child)) return;  // drawn with its screen
  // Whichever moving screen comes first among the children draws both through drawScreens, back
  // before front, and screensDrawn makes the other one pass. Without a transition screens is null
  // and the child is drawn as usual.
  const bool moving = screens && (&child == screens->front.get() || &child == screens->back.get());
  if (!moving) {
    drawView(context, child, false);
  } else if (!screensDrawn) {
    screensDrawn = true;
    drawScreens(context, container, *screens);
  }
}

void Renderer::drawScreens(PaintContext& context, View& container, const ScreenTransition& screens) {
  cairo_t* cr = context.cairo;
  const double cover = std::clamp(screens.cover(context.now()), 0.0, 1.0);
  const Rect area = container.bounds();
  if (screens.style == ScreenTransitionStyle::Slide) {
    cairo_save(cr);
    // The back screen moves left by only a part of the way. In a container 320 wide at cover 0.25
    // it has moved by 80 * kBackParallax, while the front screen's left edge stands at 0.75 * 320
    // = 240.
    cairo_translate(cr, -cover * area.width() * ScreenTransition::kBackParallax, 0);
    if (screens.back) {
      const Color dimming(0, 0, 0, ScreenTransition::kBackDimming * cover);
      drawView(context, *screens.back, false);
      Shapes::fill(cr, screens.back->frame(), dimming);
      for (const auto& bar : screens.carried) {
        if (bar.withFront) continue;
        drawCarriedBar(context, bar);
        // The bars are drawn after the back screen's dimming and so need their own, or they would
        // stay bright above it.
        Shapes::fill(cr, Rect(bar.origin, bar.view->frame().size), dimming);
      }
    }
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, (1 - cover) * area.width(), 0);
    if (screens.front) drawView(context, *screens.front, false);
    for (const auto& bar : screens.carried) {
      if (bar.withFront) drawCarriedBar(context, bar);
    }
    cairo_restore(cr);
    return;
  }
  // In the other styles the back screen stays still and the front one rises over it: in a
  // container 480 high at cover 0.25 its top is at 360.
  if (screens.back) drawView(context, *screens.back, false);
  cairo_save(cr);
  cairo_translate(cr, 0, (1 - cover) * area.height());
  if (screens.front) drawView(context, *screens.front, false);
  cairo_restore(cr);
}

void Renderer::drawCarriedBar(PaintContext& context, const CarriedBar& bar) {
  View& view = *bar.view;
  cairo_t* cr = context.cairo;
  cairo_save(cr);
  // drawView and enterView place a view at its own frame, so only the difference to the wanted
  // origin is added: a frame x of 0 and an origin x of 30 move it by 30.
  cairo_translate(cr, bar.origin.x - view.frame().x(), bar.origin.y - view.frame().y());
  // drawView returns at once for a hidden view, so a hidden bar has to be put together by hand in
  // the other branch.
  if (!view.isHidden() && !bar.lookOnly) {
    drawView(context, view, false);
  } else {
    // Hidden by the change that moves it away, or showing the other screen's items: its
    // background, and what it shows with its screen.
    const Presentation shown = context.animations.present(view);
    enterView(cr, shown);
    const ViewPainter* painter = painterFor(view);
    if (!painter || !painter->paintBackground(context, view, shown)) {
      Shapes::fill(cr, shown.bounds(), shown.backgroundColor);
    }
    for (const auto& item : bar.look) drawView(context, *item, false);
  }
  cairo_restore(cr);
}

// Hashes what the window would show at this time without painting it. The result is only good for
// comparing with another fingerprint, and digested_ starts again at 0 to count the views hashed in
// full.
std::uint64_t Renderer::fingerprint(Window& window, double now) {
  window.layoutIfNeeded();
  const AnimationSnapshot animations = AnimationSnapshot::take(now);
  Digest digest;
  digested_ = 0;
  digest.add(window.bounds()).add(window.backgroundColor()).add(scale_);
  KeyboardStandIn::digest(window, now, digest);
  digest.add(Application::sharedApplication().isStatusBarHidden()).add(StatusBarPainter::contentColor(window));
  // The time is hashed as the text shown, so the clock asks for a new frame only when that text
  // changes.
  digest.add(StatusBarPainter::timeText(now));
  for (const auto& alert : window.alerts()) digest.add(static_cast<const void*>(alert.get()));
  for (const auto& subview : window.subviews()) digestView(animations, *subview, digest);
  // Screens, bars and items in a transition may no longer hang in the window's tree, so they are
  // hashed from the transition itself. A view reached both ways is simply hashed twice.
  for (const auto& screens : animations.screenTransitions()) {
    digest.add(screens.cover(now)).add(screens.barFade(now));
    for (const auto& moving : {screens.back, screens.front}) {
      if (moving) digestView(animations, *moving, digest);
    }
    digest.add(screens.otherBarLook.backTitleX);
    for (const auto& other : screens.otherBarLook.views) digestView(animations, *other, digest);
    for (const auto& bar : screens.carried) {
      digest.add(bar.origin).add(bar.withFront).add(bar.lookOnly);
      digestView(animations, *bar.view, digest);
      for (const auto& item : bar.look) digestView(animations, *item, digest);
    }
  }
  return digest.value();
}

void Renderer::digestView(const AnimationSnapshot& animations, const View& view, Digest& digest,
                          const std::optional<Rect>& visible) {
  // Identity and hidden state go in before the early returns, so hiding a view or putting another
  // in its place still changes the value.
  digest.add(static_cast<const void*>(&view)).add(view.isHidden());
  if (view.isHidden()) return;
  const Presentation shown = animations.present(view);
  // Drawn nowhere (drawView skips it alike): what it shows cannot change the picture until it
  // moves, or what clips it scrolls, and both are in the digest.
  if (visible && drawnOutside(view, shown, *visible)) return;
  ++digested_;
  digest.add(shown.frame).add(shown.boundsOrigin).add(shown.transform).add(shown.alpha);
  digest.add(shown.backgroundColor).add(shown.strokeEnd);
  digest.add(view.cornerRadius()).add(view.clipsToBounds()).add(view.borderWidth()).add(view.borderColor());
  if (const ViewPainter* painter = painterFor(view)) painter->digest(view, digest);
  // The count keeps tree shapes apart: without it a view's child and its next sibling would feed
  // the same sequence into the digest.
  digest.add(static_cast<long>(view.subviews().size()));
  const std::optional<Rect> visibleInside = visibleWithin(view, shown, visible);
  for (const auto& subview : view.subviews()) digestView(animations, *subview, digest, visibleInside);
}

const ViewPainter* Renderer::painterFor(const View& view) {
  // The result is remembered for each concrete type, including null for types without a painter. A
  // painter's paints() must therefore judge by type alone; an answer that depended on a view's
  // state would stick to every view of that type.
  const std::type_index type(typeid(view));
  if (auto it = byType_.find(type); it != byType_.end()) return it->second;
  const ViewPainter* found = nullptr;
  for (const auto& painter : painters_) {
    if (painter->paints(view)) {
      found = painter.get();
      break;
    }
  }
  byType_.emplace(type, found);
  return found;
}

void Renderer::drawView(PaintContext& context, View& view, bool asRoot) {
  if (view.isHidden()) return;
  const Presentation shown = context.animations.present(view);
  // Raised before the alpha test below, so a view that is still invisible while fading in keeps
  // the frames coming.
  if (shown.animating) context.moving = true;
  if (const auto* scroll = dynamic_cast<const ScrollView*>(&view); scroll && scroll->isDecelerating()) {
    context.moving = true;  // a list coasting or springing back
  }
  if (shown.alpha < kInvisibleAlpha) return;
  cairo_t* cr = context.cairo;
  const bool clips = view.clipsToBounds();
  // The same conditions as in drawnOutside, and the two must stay in step: a view left out of the
  // digest but drawn here could change without a new frame.
  if (!asRoot && shown.transform.isIdentity() && (clips || view.subviews().empty()) && outsideClip(cr, shown.frame)) {
    return;
  }
  cairo_save(cr);
  if (asRoot) {
    cairo_translate(cr, -shown.boundsOrigin.x, -shown.boundsOrigin.y);
  } else {
    enterView(cr, shown);
  }
  const ViewPainter* painter = painterFor(view);
  // A plain view with nothing in it (a dimming layer) fades by its colour: no group needed.
  const bool colourOnly = !painter && view.subviews().empty() && view.borderWidth() <= 0;
  const bool faded = shown.alpha < 1 && !colourOnly;
  // A faded view is drawn at full strength into a group and painted once with its alpha, so its
  // overlapping parts do not show through each other.
  if (faded) cairo_push_group(cr);
  const double opacity = opacity_;
  opacity_ = opacity * shown.alpha;
  if (observer_) observer_(view, opacity_, canvasPointOf(cr, shown.boundsOrigin, scale_));

  const Rect bounds = shown.bounds();
  const double radius = view.cornerRadius();
  // The background is painted before the clip is set, which lets a navigation bar's reach above
  // its bounds.
  if (!painter || !painter->paintBackground(context, view, shown)) {
    const Color background = shown.backgroundColor;
    // The alpha must be applied only once. A faded view gets it from its group, while a
    // colour-only view gets it here: colour alpha 0.5 at view alpha 0.4 fills at 0.2.
    Shapes::fill(cr, bounds, faded ? background : background.withAlpha(background.alpha() * shown.alpha), radius);
  }
  cairo_save(cr);
  if (clips) {
    Shapes::roundedRect(cr, bounds, radius);
    cairo_clip(cr);
  }
  if (painter) painter->paintContent(context, view, shown);
  drawSubviews(context, view);
  // Drawn after the subviews but still inside the content clip, whereas the border below lies
  // outside that clip and over everything.
  if (painter) painter->paintAbove(context, view, shown);
  cairo_restore(cr);
  if (view.borderWidth() > 0) Shapes::strokeInside(cr, bounds, view.borderColor(), view.borderWidth(), radius);

  if (faded) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, shown.alpha);
  }
  // Siblings drawn next must start from the superview's opacity again.
  opacity_ = opacity;
  cairo_restore(cr);
}

}  // namespace kit
