#pragma once
// What a text field asks and tells its delegate. Every operation has a default (allow, or
// nothing), so a delegate overrides only what it cares about. Operations are named by their
// whole selector.
#include "kit/ui/TextRange.h"

#include <string>

namespace kit {

class TextField;

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField& textField);
  virtual void textFieldDidBeginEditing(TextField& textField);
  virtual bool textFieldShouldEndEditing(TextField& textField);
  virtual void textFieldDidEndEditing(TextField& textField);
  // Before typed, pasted or deleted text changes the field: `range` (UTF-16 units) of the
  // current text is to be replaced by `string`. Answer false to refuse the change.
  virtual bool textFieldShouldChangeCharactersInRangeReplacementString(TextField& textField, TextRange range,
                                                                       const std::string& string);
  virtual bool textFieldShouldClear(TextField& textField);
  virtual bool textFieldShouldReturn(TextField& textField);
};

}  // namespace kit
