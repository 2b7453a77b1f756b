#pragma once
// One tile of the home tab: its picture's name and its caption.
#include <string>
#include <vector>

namespace lz {

struct HomeModel {
  std::string imageName;
  std::string title;

  // The twelve tiles in display order; the index is the tile's everywhere.
  static std::vector<HomeModel> homeModels();
};

}  // namespace lz
