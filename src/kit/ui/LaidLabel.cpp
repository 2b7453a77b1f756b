/*
 * Stores laid pieces and gives Label the first one's string, or an empty one.
 */
#include "kit/ui/LaidLabel.h"

namespace kit {

void LaidLabel::setPieces(std::vector<Piece> pieces) {
  pieces_ = std::move(pieces);
  setText(pieces_.empty() || !pieces_.front().text ? std::string() : pieces_.front().text->text().string());
}

}  // namespace kit
