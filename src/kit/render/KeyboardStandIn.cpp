/*
 * Works out the on-screen keyboard's keys and frames, then draws them shifted by how far the
 * keyboard has yet to rise. The window's keyboard owner gives the keyboard and return key types,
 * which choose between the typing rows and the number pad. Frames are computed at rest, and drop()
 * turns a clock time into a downward offset, which draw() applies as a translation and the timed
 * covers() takes off the point. No keys are kept between calls.
 */
#include "kit/render/KeyboardStandIn.h"

#include "kit/render/Digest.h"
#include "kit/render/Shapes.h"
#include "kit/ui/KeyboardManager.h"
#include "kit/ui/ScreenTransitions.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace kit {

namespace {

using Key = KeyboardStandIn::Key;
using Role = Key::Role;

// The measures of the typing rows. Only key widths follow the panel: the four rows end 206 below
// its top (10 + 4 × 40 + 3 × 12), so a lower panel would not hold them.
constexpr double kKeyGap = 6;
constexpr double kRowGap = 12;
constexpr double kKeyHeight = 40;
constexpr double kPanelTop = 10;
constexpr double kPadGap = 6;
constexpr Color kKeyShadow = Color::rgb(137, 139, 143);
constexpr Color kReturnAccent = Color::systemBlueColor();

bool hasToolbar() {
  const auto& manager = KeyboardManager::shared();
  return manager.isEnabled() && manager.enableAutoToolbar();
}

// The keyboard settings of whatever is first responder; a view without any types defaults.
struct KeyboardTraits {
  KeyboardType type = KeyboardType::Default;
  ReturnKeyType returnKey = ReturnKeyType::Default;
};

// The keys are the ones the keyboard was up for while it goes.
KeyboardTraits keyboardTraitsOf(const Window& window) {
  // With no owner both casts give null, and the default types are returned.
  const auto responder = window.keyboardOwner();
  if (const auto* field = dynamic_cast<const TextField*>(responder.get())) {
    return {field->keyboardType(), field->returnKeyType()};
  }
  if (const auto* text = dynamic_cast<const TextView*>(responder.get())) {
    return {text->keyboardType(), text->returnKeyType()};
  }
  return {};
}

// Splits a row of one-character keys given as UTF-8 text.
std::vector<std::string> keyboardCharacters(std::string_view row) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < row.size();) {
    // The lead byte tells how many bytes the character takes: 0xE7 lies between 0xE0 and 0xF0, so
    // three. A row must start on a lead byte, as a continuation byte would count as a character of
    // its own. At the end of the row substr takes just the bytes that are left.
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(row[i]);
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    out.emplace_back(row.substr(i, length));
    i += length;
  }
  return out;
}

Key keyboardKey(Role role, std::string label, Rect frame, Color fill = KeyboardStandIn::kKeyColor) {
  Key key;
  key.role = role;
  key.label = std::move(label);
  key.frame = frame;
  key.fill = fill;
  return key;
}

// A row of character keys `width` wide, centred on the panel.
void addCharacterRow(std::vector<Key>& keys, const Rect& panel, double y, std::string_view row, double width) {
  const auto characters = keyboardCharacters(row);
  // The last key has no gap after it: ten keys 30.9 wide take 10 × 36.9 − 6 = 363, so on a panel
  // 375 wide from x 0 the row starts at 6.
  const double rowWidth = static_cast<double>(characters.size()) * (width + kKeyGap) - kKeyGap;
  double x = panel.midX() - rowWidth / 2;
  for (const auto& character : characters) {
    Key key = keyboardKey(Role::Character, character, Rect(x, y, width, kKeyHeight));
    key.fontSize = 22;
    keys.push_back(std::move(key));
    x += width + kKeyGap;
  }
}

// Letters or digits and signs: three rows of characters (the third between a function key
// and delete), then the mode key, the space bar and the return key.
std::vector<Key> typingKeys(const Rect& panel, KeyboardStandIn::Layout layout, ReturnKeyType returnKey) {
  // A layout other than Letters is built as digits and signs, so number pads have to go to
  // numberPadKeys() instead, as keysOn() sees to.
  const bool letters = layout == KeyboardStandIn::Layout::Letters;
  // Ten keys fit with a gap at each edge: (375 − 66) / 10 = 30.9 on a panel 375 wide. The row of
  // nine letters keeps this width and gets more room at its sides.
  const double keyWidth = (panel.width() - kKeyGap * 11) / 10;
  const double sideWidth = keyWidth * 1.35;
  std::vector<Key> keys;
  double y = panel.y() + kPanelTop;
  addCharacterRow(keys, panel, y, letters ? "qwertyuiop" : "1234567890", keyWidth);
  y += kKeyHeight + kRowGap;
  addCharacterRow(keys, panel, y, letters ? "asdfghjkl" : "-/:;()$&@\"", keyWidth);
  y += kKeyHeight + kRowGap;
  // The function keys are pinned half a gap from the panel's sides, not centred with the
  // characters. On a panel 375 wide from x 0, shift ends at about 44.7 and the seven letters start
  // at 61.35, so they stay apart.
  const double left = panel.x() + kKeyGap / 2;
  const double right = panel.maxX() - kKeyGap / 2;
  keys.push_back(keyboardKey(letters ? Role::Shift : Role::Mode, letters ? "" : "#+=",
                             Rect(left, y, sideWidth, kKeyHeight), KeyboardStandIn::kFunctionKeyColor));
  addCharacterRow(keys, panel, y, letters ? "zxcvbnm" : ".,?!'", letters ? keyWidth : keyWidth * 1.4);
  keys.push_back(keyboardKey(Role::Delete, "", Rect(right - sideWidth, y, sideWidth, kKeyHeight),
                             KeyboardStandIn::kFunctionKeyColor));
  y += kKeyHeight + kRowGap;
  const double wide = keyWidth * 2.5;
  keys.push_back(keyboardKey(Role::Mode, letters ? "123" : "ABC", Rect(left, y, wide, kKeyHeight),
                             KeyboardStandIn::kFunctionKeyColor));
  keys.push_back(keyboardKey(Role::Space, "空格", Rect(left + wide + kKeyGap, y, right - left - 2 * (wide + kKeyGap), kKeyHeight)));
  // A return key with a type of its own takes the accent colour and white ink; the default one
  // looks like the other function keys.
  Key enter = keyboardKey(Role::Return, KeyboardStandIn::returnKeyTitle(returnKey), Rect(right - wide, y, wide, kKeyHeight),
                          returnKey == ReturnKeyType::Default ? KeyboardStandIn::kFunctionKeyColor : kReturnAccent);
  if (returnKey != ReturnKeyType::Default) enter.ink = Color::whiteColor();
  keys.push_back(std::move(enter));
  return keys;
}

// Four rows of three: the digits with their letters, then the type's corner key, 0 and delete.
std::vector<Key> numberPadKeys(const Rect& panel, KeyboardType type) {
  static const std::array<const char*, 9> hints{"", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
  // Unlike the typing rows, the pad's keys stretch both ways to fill the panel, with gaps along
  // the edges too: a panel 375 by 216 gives keys 117 wide and 46.5 high.
  const double width = (panel.width() - kPadGap * 4) / 3;
  const double height = (panel.height() - kPadGap * 5) / 4;
  auto cell = [&](int row, int column) {
    return Rect(panel.x() + kPadGap + column * (width + kPadGap), panel.y() + kPadGap + row * (height + kPadGap), width,
                height);
  };
  std::vector<Key> keys;
  for (int digit = 1; digit <= 9; ++digit) {
    // Counting from 0 turns a digit into its place: 6 becomes 5, which is row 5 / 3 = 1 and column
    // 5 % 3 = 2.
    Key key = keyboardKey(Role::Character, std::to_string(digit), cell((digit - 1) / 3, (digit - 1) % 3));
    key.hint = hints[static_cast<std::size_t>(digit - 1)];
    key.fontSize = 24;
    key.raised = true;
    keys.push_back(std::move(key));
  }
  if (type == KeyboardType::DecimalPad) {
    Key point = keyboardKey(Role::Character, ".", cell(3, 0), KeyboardStandIn::kPanelColor);
    point.fontSize = 24;
    keys.push_back(std::move(point));
  } else if (type == KeyboardType::PhonePad) {
    keys.push_back(keyboardKey(Role::Mode, "+*#", cell(3, 0), KeyboardStandIn::kPanelColor));
  } else {
    // A blank key holds the corner, so the pad has twelve keys for every type.
    keys.push_back(keyboardKey(Role::Blank, "", cell(3, 0), KeyboardStandIn::kPanelColor));
  }
  Key zero = keyboardKey(Role::Character, "0", cell(3, 1));
  zero.fontSize = 24;
  zero.raised = true;
  keys.push_back(std::move(zero));
  keys.push_back(keyboardKey(Role::Delete, "", cell(3, 2), KeyboardStandIn::kPanelColor));
  return keys;
}

// The delete key's sign: a tag pointing left with a cross in it.
void drawDeleteSign(cairo_t* cr, const Rect& key, const Color& ink) {
  const double w = 22;
  const double h = 16;
  const double x = key.midX() - w / 2;
  const double y = key.midY() - h / 2;
  // Clears any path left on the context, which the stroke below would draw too. The tag and the
  // cross are separate parts of one path, so a single stroke draws both.
  cairo_new_path(cr);
  cairo_move_to(cr, x, key.midY());
  cairo_line_to(cr, x + 7, y);
  cairo_line_to(cr, x + w, y);
  cairo_line_to(cr, x + w, y + h);
  cairo_line_to(cr, x + 7, y + h);
  cairo_close_path(cr);
  const double cx = x + 7 + (w - 7) / 2;
  cairo_move_to(cr, cx - 3.5, key.midY() - 3.5);
  cairo_line_to(cr, cx + 3.5, key.midY() + 3.5);
  cairo_move_to(cr, cx + 3.5, key.midY() - 3.5);
  cairo_line_to(cr, cx - 3.5, key.midY() + 3.5);
  Shapes::setColor(cr, ink);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// The shift key's sign: an arrow pointing up.
void drawShiftSign(cairo_t* cr, const Rect& key, const Color& ink) {
  const double cx = key.midX();
  // The arrow is 17 high, so starting 9 above the middle leaves 8 below it.
  const double top = key.midY() - 9;
  cairo_new_path(cr);
  cairo_move_to(cr, cx, top);
  cairo_line_to(cr, cx + 9, top + 9);
  cairo_line_to(cr, cx + 4, top + 9);
  cairo_line_to(cr, cx + 4, top + 17);
  cairo_line_to(cr, cx - 4, top + 17);
  cairo_line_to(cr, cx - 4, top + 9);
  cairo_line_to(cr, cx - 9, top + 9);
  cairo_close_path(cr);
  Shapes::setColor(cr, ink);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void drawKeyLabel(PaintContext& context, const Key& key) {
  TextStyle style;
  style.color = key.ink;
  style.alignment = TextAlignment::Center;
  style.font = Font::systemFontOfSize(key.fontSize);
  if (!key.raised) {
    context.text.draw(context.cairo, key.label, style, key.frame);
    return;
  }
  const Rect& f = key.frame;
  // A raised label takes the upper part of the key, and the hint a band from 0.6 to 0.9 of its
  // height. The digits 1 and 0 have no hint but are raised too, so that all digits sit level
  // within their keys.
  context.text.draw(context.cairo, key.label, style, Rect(f.x(), f.y() + 2, f.width(), f.height() * 0.62));
  if (key.hint.empty()) return;
  style.font = Font::boldSystemFontOfSize(9);
  context.text.draw(context.cairo, key.hint, style, Rect(f.x(), f.y() + f.height() * 0.6, f.width(), f.height() * 0.3));
}

void drawKey(PaintContext& context, const Key& key) {
  cairo_t* cr = context.cairo;
  // A key filled with the panel's colour gets no cap, only its sign. For the others the shadow
  // goes first, one unit lower, so that the cap covers all but its lower edge.
  if (key.fill != KeyboardStandIn::kPanelColor) {
    Shapes::fill(cr, Rect(key.frame.x(), key.frame.y() + 1, key.frame.width(), key.frame.height()), kKeyShadow, 5);
    Shapes::fill(cr, key.frame, key.fill, 5);
  }
  switch (key.role) {
    case Role::Delete:
      drawDeleteSign(cr, key.frame, key.ink);
      break;
    case Role::Shift:
      drawShiftSign(cr, key.frame, key.ink);
      break;
    case Role::Blank:
      break;
    default:
      drawKeyLabel(context, key);
  }
}

// The toolbar above the keys' panel when the keyboard manager shows one, with the keyboard
// in its place.
Rect restingToolbarFrame(const Window& window) {
  // Visibility is not asked here, because draw() and drop() need this frame while the keyboard
  // slides out as well. Without a toolbar the empty rect adds no height to the drop.
  if (!hasToolbar()) return Rect();
  const Rect panel = window.keyboardFrame();
  return Rect(panel.x(), panel.y() - KeyboardStandIn::kToolbarHeight, panel.width(), KeyboardStandIn::kToolbarHeight);
}

Rect doneButtonIn(const Rect& toolbar) {
  // Without this test an empty toolbar would still give a button 64 wide, left of the toolbar's
  // edge.
  if (toolbar.isEmpty()) return Rect();
  return Rect(toolbar.maxX() - 64, toolbar.y(), 64, toolbar.height());
}

// The keys of the keyboard the window shows, on `panel`.
std::vector<Key> keysOn(const Window& window, const Rect& panel) {
  const KeyboardTraits traits = keyboardTraitsOf(window);
  const KeyboardStandIn::Layout shown = KeyboardStandIn::layoutFor(traits.type);
  return shown == KeyboardStandIn::Layout::NumberPad ? numberPadKeys(panel, traits.type)
                                                     : typingKeys(panel, shown, traits.returnKey);
}

}  // namespace

bool KeyboardStandIn::isShown(const Window& window) { return window.isKeyboardVisible(); }

// Empty when the window does not count the keyboard as visible. That is why draw() takes the
// window's own frame, so the panel can still be seen sliding out.
Rect KeyboardStandIn::panelFrame(const Window& window) { return isShown(window) ? window.keyboardFrame() : Rect(); }

Rect KeyboardStandIn::toolbarFrame(const Window& window) {
  if (!isShown(window)) return Rect();
  return restingToolbarFrame(window);
}

Rect KeyboardStandIn::doneButtonFrame(const Window& window) { return doneButtonIn(toolbarFrame(window)); }

bool KeyboardStandIn::covers(const Window& window, Point point) {
  return panelFrame(window).contains(point) || toolbarFrame(window).contains(point);
}

bool KeyboardStandIn::covers(const Window& window, Point point, double now) {
  // The point moves up by the drop instead of the frames moving down: with a drop of 100, a point
  // at y 700 is tested as y 600 against the resting frames.
  return covers(window, Point{point.x, point.y - drop(window, now)});
}

double KeyboardStandIn::lift(const Window& window) { return window.keyboardLift(); }

bool KeyboardStandIn::showsAt(const Window& window, double now) { return window.keyboardRiseAt(now) > 0; }

double KeyboardStandIn::drop(const Window& window, double now) {
  // The way to go is the keyboard's height plus the toolbar's, so at a rise of 0 both have left
  // their place by that much. For a keyboard 216 high with a toolbar of 44, a rise of 0.25 gives
  // 0.75 × 260 = 195.
  const double height = Window::kKeyboardHeight + restingToolbarFrame(window).height();
  return (1 - window.keyboardRiseAt(now)) * height;
}

double KeyboardStandIn::liftAt(const Window& window, double now) { return window.keyboardLiftAt(now); }

KeyboardStandIn::Layout KeyboardStandIn::layoutFor(KeyboardType type) {
  switch (type) {
    case KeyboardType::NumberPad:
    case KeyboardType::PhonePad:
    case KeyboardType::DecimalPad:
      return Layout::NumberPad;
    case KeyboardType::NumbersAndPunctuation:
      return Layout::DigitsAndSigns;
    default:
      return Layout::Letters;
  }
}

KeyboardStandIn::Layout KeyboardStandIn::layout(const Window& window) {
  return layoutFor(keyboardTraitsOf(window).type);
}

std::vector<KeyboardStandIn::Key> KeyboardStandIn::keys(const Window& window) {
  if (!isShown(window)) return {};
  return keysOn(window, panelFrame(window));
}

std::string KeyboardStandIn::returnKeyTitle(ReturnKeyType type) {
  switch (type) {
    case ReturnKeyType::Go:
      return "前往";
    case ReturnKeyType::Next:
      return "下一项";
    case ReturnKeyType::Done:
      return "完成";
    case ReturnKeyType::Search:
      return "搜索";
    case ReturnKeyType::Send:
      return "发送";
    case ReturnKeyType::Default:
      break;
  }
  return "换行";
}

void KeyboardStandIn::digest(const Window& window, double now, Digest& digest) {
  const KeyboardTraits traits = keyboardTraitsOf(window);
  // The values derived from the time are added, not the time itself, so a passing clock leaves the
  // digest alone while they stand still.
  digest.add(showsAt(window, now)).add(drop(window, now)).add(liftAt(window, now)).add(restingToolbarFrame(window));
  digest.add(static_cast<long>(traits.type)).add(static_cast<long>(traits.returnKey));
}

void KeyboardStandIn::draw(PaintContext& context, const Window& window) {
  const double now = context.now();
  // The keyboard or the screens' lift still on its way (even before any of the keys shows).
  if (ScreenTransitions::shared().keyboardOf(window, now)) context.moving = true;
  if (!showsAt(window, now)) return;
  const double below = drop(window, now);
  cairo_t* cr = context.cairo;
  cairo_save(cr);
  // Everything below is laid out at rest. This one shift puts panel, keys and toolbar where they
  // show, and the restore at the end undoes it for later drawing.
  cairo_translate(cr, 0, below);
  const Rect panel = window.keyboardFrame();
  Shapes::fill(cr, panel, kPanelColor);
  for (const Key& key : keysOn(window, panel)) drawKey(context, key);

  const Rect bar = restingToolbarFrame(window);
  if (!bar.isEmpty()) {
    Shapes::fill(cr, bar, Color::rgb(247, 247, 247));
    Shapes::hairline(cr, bar.minX(), bar.maxX(), bar.minY(), Color(0, 0, 0, 0.2));
    TextStyle style;
    style.font = Font::boldSystemFontOfSize(16);
    style.color = Color::systemBlueColor();
    style.alignment = TextAlignment::Center;
    // The title uses the rect that doneButtonFrame() reports, so the two stay together.
    context.text.draw(cr, "完成", style, doneButtonIn(bar));
  }
  cairo_restore(cr);
}

}  // namespace kit
