#pragma once
// Draws a window's view tree with Cairo and Pango, as the phone shows it at a clock time:
// each view at its frame and transform (with the animations in flight at that time played),
// its background colour with alpha, rounded corners, clipping and border, and what its kind
// shows (text, images, fields, bars, cells, the progress spinner, charts; see the painters),
// then its subviews in order. Over the window's screens come the status bar and the keyboard
// while it is up (the screens moved up so the field being edited stays visible, but never
// under the status bar), then the alerts, fading in (an action sheet sliding up). Points map
// to pixels at the renderer's scale (the main screen's, 2 by default).
//
// A screen transition plays where its screens lie: a pushed screen slides in from the right
// over the one it covers (which moves left a third as fast and dims a little), a pop slides
// it back out, a swipe back holds it where the finger is, a presented screen rises from the
// bottom and a dismissed one falls; the bar's items cross-fade meanwhile (with the finger's
// progress, and then the screen's, for a swipe back) while its titles slide across with the
// screens, and a bar that shows with only one of the two screens (the tab bar of a tab's root,
// a navigation bar a push shows or hides) moves with that screen. The screen that left is
// drawn from the transition's record until it ends.
//
//   kit::Renderer renderer;
//   kit::Canvas picture = renderer.render(*window);
//   picture.writePng("screen.png");
#include "kit/render/Canvas.h"
#include "kit/render/ImagePainter.h"
#include "kit/render/TextPainter.h"
#include "kit/render/ViewPainter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kit {

class View;
class Window;

class Renderer {
 public:
  // A scale of 0 or less takes the main screen's.
  explicit Renderer(double scale = 0);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  double scale() const { return scale_; }
  void setScale(double scale);

  // Lays the window out if it needs it and draws it as it shows at clock time `now`.
  Canvas render(Window& window, double now);
  Canvas render(Window& window);
  // The same into a canvas of the window's size (the host keeps one).
  void renderInto(Canvas& canvas, Window& window, double now);
  // Draws one view and its subviews alone, on a clear canvas of its size.
  Canvas renderView(View& view, double now);

  // A digest of everything the window's frame at clock time `now` is drawn from (laying it
  // out first if it needs it): an equal digest means an equal picture, so the host draws
  // only when the digest changes (images are compared by identity).
  std::uint64_t fingerprint(Window& window, double now);
  // How many views the last fingerprint read (what a look at the window costs).
  std::size_t lastDigestedViews() const { return digested_; }

  // Whether something moved by itself in the last frame (an animation in flight, a spinner,
  // a list coasting or springing back):
  // the next frame differs even if nothing else changes.
  bool lastFrameMoved() const { return moved_; }

  // What it has set text with so far (what its frames cost the text library).
  const TextPainter& textPainter() const { return text_; }
  // What it has drawn pictures with so far (the surfaces its frames made).
  const ImagePainter& imagePainter() const { return images_; }

  // Told of each view as it is drawn, with how strongly it shows (its alpha times those of
  // the views and fading layers it is drawn in: a bar's items cross-fading, an alert's box)
  // and where its top left corner lands on the canvas, in points.
  using DrawObserver = std::function<void(const View& view, double opacity, Point origin)>;
  void setDrawObserver(DrawObserver observer) { observer_ = std::move(observer); }

 private:
  void drawWindow(PaintContext& context, Window& window);
  // The window's screens and the views laid on it (not its alerts), moved up by `lift`, inside `area`.
  void drawScreensOfWindow(PaintContext& context, Window& window, double lift, const Rect& area);
  // The alerts shown, and those still going, as they move.
  void drawAlerts(PaintContext& context, Window& window);
  void drawAlert(PaintContext& context, View& alert, const ScreenTransition* motion);
  // A bar that moves with a screen, where the screen has it now.
  void drawCarriedBar(PaintContext& context, const CarriedBar& bar);
  void drawView(PaintContext& context, View& view, bool asRoot);
  void drawSubviews(PaintContext& context, View& view);
  // Draws `child` of `container`, or, when it is one of the screens of a transition playing
  // there, both screens where the transition has them now (once).
  void drawChild(PaintContext& context, View& container, const ScreenTransition* screens, View& child,
                 bool& screensDrawn);
  void drawScreens(PaintContext& context, View& container, const ScreenTransition& screens);
  const ViewPainter* painterFor(const View& view);
  // `visible`: the part of the superview's bounds the views clipping it leave to show, in the
  // superview's bounds coordinates; nothing where no view above clips. A view drawn wholly
  // outside it adds only that it is there.
  void digestView(const AnimationSnapshot& animations, const View& view, Digest& digest,
                  const std::optional<Rect>& visible = std::nullopt);

  double scale_;
  TextPainter text_;
  ImagePainter images_;
  std::vector<std::unique_ptr<ViewPainter>> painters_;
  std::unordered_map<std::type_index, const ViewPainter*> byType_;
  bool moved_ = false;
  std::size_t digested_ = 0;
  // How strongly what is drawn now shows (see DrawObserver).
  double opacity_ = 1;
  DrawObserver observer_;
};

}  // namespace kit
