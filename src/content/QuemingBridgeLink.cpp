/*
 * Recognizes the two bridge links by their prefix and reads their fields by position alone: a
 * charge link is cut at ":", a share link at "&" and its items again at "=". The key names are
 * never compared, so the order of the items matters. No state is kept between calls, and a link
 * with too few pieces gives nullopt, not a partly filled result.
 */
#include "content/QuemingBridgeLink.h"

#include "kit/foundation/Text.h"

#include <string_view>
#include <vector>

namespace lz {

namespace {

// A text shorter than the prefix compares unequal, so it needs no length check of its own.
bool startsWith(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// Every piece between separators, empty ones included.
std::vector<std::string> bridgePieces(const std::string& text, char separator) {
  // "a::b" gives "a", "" and "b"; an empty text gives one empty piece, so the result has at least
  // one.
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return pieces;
    start = at + 1;
  }
}

// Piece `index` of `item` split at "=", percent-decoded.
std::optional<std::string> decodedValue(const std::string& item, std::size_t index) {
  const auto pieces = bridgePieces(item, '=');
  if (pieces.size() <= index) return std::nullopt;
  return kit::text::percentDecode(pieces[index]);
}

}  // namespace

bool QuemingBridgeLink::isBridgeLink(const std::string& url) {
  return startsWith(url, kChargePrefix) || startsWith(url, kSharePrefix);
}

std::optional<std::string> QuemingBridgeLink::chargeOrder(const std::string& url) {
  if (!startsWith(url, kChargePrefix)) return std::nullopt;
  // "lz:charge:A1:x" splits into "lz", "charge", "A1" and "x", which gives "A1"; "lz:charge" has
  // two pieces and gives nullopt.
  const auto pieces = bridgePieces(url, ':');
  if (pieces.size() < 3) return std::nullopt;
  return pieces[2];
}

std::optional<QuemingBridgeLink::Share> QuemingBridgeLink::share(const std::string& url) {
  if (!startsWith(url, kSharePrefix)) return std::nullopt;
  const auto items = bridgePieces(url, '&');
  if (items.size() < 7) return std::nullopt;
  // Item 0 is the prefix. "k1=A=B" splits into "k1", "A" and "B", hence places 1 and 2 for the
  // head.
  const auto headKey = decodedValue(items[1], 1);
  const auto headValue = decodedValue(items[1], 2);
  const auto text = decodedValue(items[4], 1);
  const auto image = decodedValue(items[6], 1);
  if (!headKey || !headValue || !text || !image) return std::nullopt;
  Share found;
  // Items 2 to 4 go in with their keys and their encoding, so k4's value stands in the link as
  // written and in the text decoded.
  found.link = *headKey + "=" + *headValue + "&" + items[2] + "&" + items[3] + "&" + items[4];
  found.text = *text;
  found.imageUrl = *image;
  return found;
}

}  // namespace lz
