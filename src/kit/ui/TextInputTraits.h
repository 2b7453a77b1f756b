#pragma once
// Keyboard and editing settings shared by text fields and text views, and the edit-menu
// actions a field may refuse.
namespace kit {

enum class KeyboardType {
  Default,
  ASCIICapable,
  NumbersAndPunctuation,
  URL,
  NumberPad,
  PhonePad,
  NamePhonePad,
  EmailAddress,
  DecimalPad,
};

enum class ReturnKeyType { Default, Go, Next, Done, Search, Send };

// The keyboard's colours: the system's own, dark keys or light keys.
enum class KeyboardAppearance { Default, Dark, Light };

enum class EditAction { Cut, Copy, Paste, Select, SelectAll };

}  // namespace kit
