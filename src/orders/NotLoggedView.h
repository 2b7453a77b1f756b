#pragma once
// What an order list shows while nobody is logged in: a plain view that the list lays over
// its whole view and fills with its login prompt.
#include "kit/ui/View.h"

namespace lz {

class NotLoggedView : public kit::View {
 public:
  using kit::View::View;
};

}  // namespace lz
