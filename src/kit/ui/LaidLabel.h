#pragma once
// A label whose text was laid out before, off the main loop perhaps (TextMeasure::lay): it
// shows the lines of those layouts where they set them, only the lines in view, and thin bars
// (a link's underline) where it is told. Its text, for whoever reads the label, is the first
// laid text's. Nothing is measured or laid out again to show it.
#include "kit/ui/Label.h"
#include "kit/ui/TextMeasure.h"

#include <memory>
#include <vector>

namespace kit {

class LaidLabel : public Label {
 public:
  struct Piece {
    std::shared_ptr<const LaidText> text;
    Point origin;  // the text's top left, in the label's coordinates
    Color color;   // where its runs set none
  };
  struct Bar {
    Rect rect;
    Color color;
  };

  LaidLabel() = default;

  const std::vector<Piece>& pieces() const { return pieces_; }
  // The texts shown, the first one the label's text.
  void setPieces(std::vector<Piece> pieces);
  const std::vector<Bar>& bars() const { return bars_; }
  void setBars(std::vector<Bar> bars) { bars_ = std::move(bars); }

 private:
  std::vector<Piece> pieces_;
  std::vector<Bar> bars_;
};

}  // namespace kit
