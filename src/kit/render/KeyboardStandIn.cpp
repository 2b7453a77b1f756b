#include "kit/render/KeyboardStandIn.h"

#include "kit/render/Shapes.h"
#include "kit/ui/KeyboardManager.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <array>

namespace kit {

namespace {

constexpr double kKeyGap = 6;
constexpr double kRowGap = 12;
constexpr double kKeyHeight = 40;

bool hasToolbar() {
  const auto& manager = KeyboardManager::shared();
  return manager.isEnabled() && manager.enableAutoToolbar();
}

}  // namespace

bool KeyboardStandIn::isShown(const Window& window) { return window.isKeyboardVisible(); }

Rect KeyboardStandIn::panelFrame(const Window& window) { return isShown(window) ? window.keyboardFrame() : Rect(); }

Rect KeyboardStandIn::toolbarFrame(const Window& window) {
  if (!isShown(window) || !hasToolbar()) return Rect();
  const Rect panel = panelFrame(window);
  return Rect(panel.x(), panel.y() - kToolbarHeight, panel.width(), kToolbarHeight);
}

Rect KeyboardStandIn::doneButtonFrame(const Window& window) {
  const Rect bar = toolbarFrame(window);
  if (bar.isEmpty()) return Rect();
  return Rect(bar.maxX() - 64, bar.y(), 64, bar.height());
}

bool KeyboardStandIn::covers(const Window& window, Point point) {
  return panelFrame(window).contains(point) || toolbarFrame(window).contains(point);
}

double KeyboardStandIn::lift(const Window& window) {
  auto responder = window.firstResponder();
  if (!isShown(window) || !responder) return 0;
  const Rect field = responder->convertRectToView(responder->bounds(), nullptr);
  return KeyboardManager::shared().liftFor(field, window.bounds().height(), Window::kKeyboardHeight);
}

void KeyboardStandIn::draw(PaintContext& context, const Window& window) {
  if (!isShown(window)) return;
  cairo_t* cr = context.cairo;
  const Rect panel = panelFrame(window);
  Shapes::fill(cr, panel, kPanelColor);
  // Rows of blank keys, the last one a space bar between two wide keys.
  const std::array<int, 3> rows{10, 9, 7};
  double y = panel.y() + 10;
  for (int keys : rows) {
    const double keyWidth = (panel.width() - kKeyGap * 11) / 10;
    const double rowWidth = keys * keyWidth + (keys - 1) * kKeyGap;
    double x = panel.midX() - rowWidth / 2;
    for (int i = 0; i < keys; ++i, x += keyWidth + kKeyGap) {
      Shapes::fill(cr, Rect(x, y, keyWidth, kKeyHeight), Color::whiteColor(), 5);
    }
    y += kKeyHeight + kRowGap;
  }
  const double side = (panel.width() - kKeyGap * 11) / 10 * 2.5;
  Shapes::fill(cr, Rect(panel.x() + kKeyGap / 2 + 2, y, side, kKeyHeight), Color::rgb(171, 178, 189), 5);
  Shapes::fill(cr, Rect(panel.x() + side + kKeyGap * 2, y, panel.width() - 2 * side - kKeyGap * 4, kKeyHeight),
               Color::whiteColor(), 5);
  Shapes::fill(cr, Rect(panel.maxX() - side - kKeyGap / 2 - 2, y, side, kKeyHeight), Color::systemBlueColor(), 5);

  const Rect bar = toolbarFrame(window);
  if (bar.isEmpty()) return;
  Shapes::fill(cr, bar, Color::rgb(247, 247, 247));
  Shapes::hairline(cr, bar.minX(), bar.maxX(), bar.minY(), Color(0, 0, 0, 0.2));
  TextStyle style;
  style.font = Font::boldSystemFontOfSize(16);
  style.color = Color::systemBlueColor();
  style.alignment = TextAlignment::Center;
  context.text.draw(cr, "完成", style, doneButtonFrame(window));
}

}  // namespace kit
