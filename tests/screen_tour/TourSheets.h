#pragma once
// The contact sheets of the screen tour, one per group of screens, kept until the tour ends
// and then written as "<group>.png" into a folder.
#include "kit/render/Canvas.h"
#include "kit/render/ContactSheet.h"

#include <map>
#include <memory>
#include <string>

namespace lz::test {

class TourSheets {
 public:
  // Each screen shrunk to this width in points, this many to a row, drawn at this scale.
  static constexpr double kThumbnailWidth = 250;
  static constexpr int kColumns = 5;
  static constexpr double kScale = 1;

  static TourSheets& shared();

  void add(const std::string& group, const std::string& name, const kit::Canvas& picture);
  // Writes every sheet into `folder`; answers whether all were written.
  bool writeAll(const std::string& folder);

 private:
  std::map<std::string, std::unique_ptr<kit::ContactSheet>> sheets_;
};

}  // namespace lz::test
