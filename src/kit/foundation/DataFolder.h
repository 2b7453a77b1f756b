#pragma once
// Where the app keeps its own data (the stored session, the settings file, the image cache, the
// documents): $LANZHI_DATA_DIR, else ~/.local/share/lanzhi. Only the name: nothing here asks a
// drive, so the drives' own bookkeeping can ask it too.
#include <string>

namespace kit {

class DataFolder {
 public:
  static std::string path();
};

}  // namespace kit
