/*
 * Creates white labels for a bank card and fills a caller's views from a card record, so different
 * layouts show the same fields.
 */
#include "payment/BankCardFace.h"

#include "kit/foundation/Value.h"
#include "kit/net/ImageLoader.h"

namespace lz {

std::shared_ptr<kit::Label> BankCardFace::whiteLabel(double fontSize, bool rightAligned) {
  auto label = std::make_shared<kit::Label>();
  label->setFont(kit::Font::systemFontOfSize(fontSize));
  label->setTextColor(kit::Color::whiteColor());
  if (rightAligned) label->setTextAlignment(kit::TextAlignment::Right);
  return label;
}

// Labels come by reference and so must exist already; each call overwrites all four views, which
// suits reused tiles.
void BankCardFace::show(const kit::Json& card, const std::shared_ptr<kit::ImageView>& logo, kit::Label& bankName,
                        kit::Label& branch, kit::Label& number) {
  auto text = [&card](const char* key) { return kit::value::description(kit::field(card, key)); };
  kit::ImageLoader::shared().setImageWithURL(logo, text("bank_logo"));
  bankName.setText(text("bank_name"));
  branch.setText(text("bank_branch"));
  number.setText(text("card_number"));
}

}  // namespace lz
