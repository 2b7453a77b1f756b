#pragma once
// The phone's on-screen keyboard while something is first responder: a key panel at the
// bottom of the window (typing comes from the desktop's keyboard), with the input toolbar
// above it when the keyboard manager shows one. The panel is the one the first responder's
// keyboard type asks for: letters (with shift, delete, the "123" key, the space bar and the
// return key titled by the field's return key type), digits and signs, or the number pad.
// The screens move up by the manager's lift so the field being edited stays above both.
// The keyboard slides in from below the window and out again over the window's
// kKeyboardDuration, the screens' lift with it: the frames below are where it rests, and
// drop() and liftAt() tell where it shows at a moment.
#include "kit/render/PaintContext.h"
#include "kit/ui/TextInputTraits.h"

#include <string>
#include <vector>

namespace kit {

class Digest;
class Window;

class KeyboardStandIn {
 public:
  static constexpr double kToolbarHeight = 44;
  static constexpr Color kPanelColor = Color::rgb(209, 212, 217);
  static constexpr Color kKeyColor = Color::whiteColor();
  static constexpr Color kFunctionKeyColor = Color::rgb(171, 178, 189);

  enum class Layout { Letters, DigitsAndSigns, NumberPad };

  // One key cap: what it shows, where it lies in the window and how it is coloured.
  struct Key {
    enum class Role { Character, Shift, Delete, Mode, Space, Return, Blank };
    Role role = Role::Character;
    std::string label;  // "q", "7", "空格", "搜索"; empty for drawn signs (shift, delete)
    std::string hint;   // the small letters under a number pad's digit ("ABC")
    bool raised = false;  // the label sits above the room for a hint, as every digit of the pad
    Rect frame;
    double fontSize = 16;
    Color fill = kKeyColor;
    Color ink = Color::blackColor();
  };

  static bool isShown(const Window& window);
  // The keys' panel, and the toolbar above it (empty when there is none), in the window, with
  // the keyboard at rest.
  static Rect panelFrame(const Window& window);
  static Rect toolbarFrame(const Window& window);
  // The toolbar's button that ends editing.
  static Rect doneButtonFrame(const Window& window);
  // Whether a point of the window lies on the keyboard or its toolbar at rest, or where they
  // show at clock time `now`.
  static bool covers(const Window& window, Point point);
  static bool covers(const Window& window, Point point, double now);
  // How far the screens move up so the first responder stays visible, at rest.
  static double lift(const Window& window);

  // Whether any of the keyboard shows at clock time `now` (up, or sliding in or out), how far
  // below its place it shows then, and how far the screens show moved up.
  static bool showsAt(const Window& window, double now);
  static double drop(const Window& window, double now);
  static double liftAt(const Window& window, double now);

  // The panel the first responder's keyboard type asks for, and its keys (none while hidden).
  static Layout layoutFor(KeyboardType type);
  static Layout layout(const Window& window);
  static std::vector<Key> keys(const Window& window);
  // The return key's title for a field's return key type.
  static std::string returnKeyTitle(ReturnKeyType type);

  // What the keyboard drawn at clock time `now` depends on, for the window's fingerprint.
  static void digest(const Window& window, double now, Digest& digest);
  // The keyboard where it shows at the frame's time; it raises the context's moving flag
  // while it slides.
  static void draw(PaintContext& context, const Window& window);
};

}  // namespace kit
