#pragma once
// The way into the level change, for the profile tab's row "我的调级": asks the server
// whether a change is under way, then pushes the progress screen with the reply's `result`
// (a change is under way), the level choice (refused with the error type "handle"), or
// nothing (any other refusal).
//
//   LevelChangeEntry::open(kit::weakFrom(this).lock());
#include "kit/ui/ViewController.h"

#include <memory>

namespace lz {

class LevelChangeEntry {
 public:
  // Shows "加载中..." over the screen's view while it asks; pushes onto its stack.
  static void open(const std::shared_ptr<kit::ViewController>& from);
};

}  // namespace lz
