/*
 * Sets up a number field with clear text and turns down three edit-menu actions, leaving the
 * others to the base class.
 */
#include "payment/CorePasswordTF.h"

namespace lz {

CorePasswordTF::CorePasswordTF() {
  setKeyboardType(kit::KeyboardType::NumberPad);
  setTextColor(kit::Color::clearColor());
}

bool CorePasswordTF::canPerformAction(kit::EditAction action) const {
  switch (action) {
    case kit::EditAction::Paste:
    case kit::EditAction::Select:
    case kit::EditAction::SelectAll:
      return false;
    default:
      return kit::TextField::canPerformAction(action);
  }
}

}  // namespace lz
