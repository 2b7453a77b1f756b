#include "kit/foundation/RunLoop.h"

int main() {
  // The application delegate takes over here once the start-up code lands.
  return 0;
}
