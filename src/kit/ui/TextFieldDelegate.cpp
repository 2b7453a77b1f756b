/*
 * The defaults let editing go on: questions answer true and notices do nothing, which matches how
 * TextField behaves with no delegate, so a delegate that overrides one method leaves the others
 * permissive.
 */
#include "kit/ui/TextFieldDelegate.h"

namespace kit {

bool TextFieldDelegate::textFieldShouldBeginEditing(TextField&) { return true; }
void TextFieldDelegate::textFieldDidBeginEditing(TextField&) {}
bool TextFieldDelegate::textFieldShouldEndEditing(TextField&) { return true; }
void TextFieldDelegate::textFieldDidEndEditing(TextField&) {}
bool TextFieldDelegate::textFieldShouldChangeCharactersInRangeReplacementString(TextField&, TextRange,
                                                                                const std::string&) {
  return true;
}
bool TextFieldDelegate::textFieldShouldClear(TextField&) { return true; }
bool TextFieldDelegate::textFieldShouldReturn(TextField&) { return true; }

}  // namespace kit
