/*
 * Gathers the tour's pictures into one contact sheet per group, created at the group's first
 * picture, then writes them as PNG files.
 */
#include "TourSheets.h"

namespace lz::test {

TourSheets& TourSheets::shared() {
  static TourSheets sheets;
  return sheets;
}

void TourSheets::add(const std::string& group, const std::string& name, const kit::Canvas& picture) {
  auto& sheet = sheets_[group];
  if (!sheet) sheet = std::make_unique<kit::ContactSheet>(kThumbnailWidth, kColumns, kScale);
  sheet->add(name, picture);
}

bool TourSheets::writeAll(const std::string& folder) {
  bool written = true;
  // Writing stands before the &&, so one failure doesn't skip later sheets.
  for (const auto& [group, sheet] : sheets_) written = sheet->render().writePng(folder + "/" + group + ".png") && written;
  return written;
}

}  // namespace lz::test
