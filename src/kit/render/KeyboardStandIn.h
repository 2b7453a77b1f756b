#pragma once
// The phone's on-screen keyboard while something is first responder: a key panel at the
// bottom of the window (typing comes from the desktop's keyboard), with the input toolbar
// above it when the keyboard manager shows one. The screens move up by the manager's lift
// so the field being edited stays above both.
#include "kit/render/PaintContext.h"

namespace kit {

class Window;

class KeyboardStandIn {
 public:
  static constexpr double kToolbarHeight = 44;
  static constexpr Color kPanelColor = Color::rgb(209, 212, 217);

  static bool isShown(const Window& window);
  // The keys' panel, and the toolbar above it (empty when there is none), in the window.
  static Rect panelFrame(const Window& window);
  static Rect toolbarFrame(const Window& window);
  // The toolbar's button that ends editing.
  static Rect doneButtonFrame(const Window& window);
  // Whether a point of the window lies on the keyboard or its toolbar.
  static bool covers(const Window& window, Point point);
  // How far the screens move up so the first responder stays visible.
  static double lift(const Window& window);

  static void draw(PaintContext& context, const Window& window);
};

}  // namespace kit
