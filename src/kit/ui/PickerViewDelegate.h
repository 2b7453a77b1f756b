#pragma once
// What a picker view asks and tells its delegate: the title of each row it draws (in the
// order PickerView.h documents) and the row a person picked.
#include <string>

namespace kit {

class PickerView;

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual std::string pickerViewTitleForRowForComponent(PickerView& pickerView, int row, int component) {
    (void)pickerView, (void)row, (void)component;
    return {};
  }
  virtual void pickerViewDidSelectRowInComponent(PickerView& pickerView, int row, int component) {
    (void)pickerView, (void)row, (void)component;
  }
};

}  // namespace kit
