#pragma once
// The hidden field under the password boxes: a number pad and invisible text. It offers no
// paste, select or select-all, so digits come in key by key.
#include "kit/ui/TextField.h"

namespace lz {

class CorePasswordTF : public kit::TextField {
 public:
  CorePasswordTF();
  bool canPerformAction(kit::EditAction action) const override;
};

}  // namespace lz
