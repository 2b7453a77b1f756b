#pragma once
// A screen that takes the Esc key of the desktop keyboard (when no field is being edited):
// the host offers the key to the screen presented on top, which answers whether it took it.
namespace kit {

class EscapeKeyTarget {
 public:
  virtual ~EscapeKeyTarget() = default;
  virtual bool escapePressed() = 0;
};

}  // namespace kit
