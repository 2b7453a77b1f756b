/*
 * Keeps one process-wide board, made on first use.
 */
#include "kit/ui/Pasteboard.h"

namespace kit {

Pasteboard& Pasteboard::generalPasteboard() {
  static Pasteboard board;
  return board;
}

}  // namespace kit
