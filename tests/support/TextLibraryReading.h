#pragma once
// What the text library makes of a text a web page laid out, read with the library's own
// analysis: its paragraphs, where it may end a line, where clusters of characters end, and
// the pieces it shapes apart (one font, script and writing direction each). These are what
// its layout costs grow with, so a page's text can be judged before it is ever drawn.
#include "kit/net/WebPageLayout.h"
#include "kit/ui/TextRange.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace test {

struct TextLibraryReading {
  std::size_t paragraphs = 0;
  std::size_t pieces = 0;
  // The most cluster ends between two places where a line may end: the library searches them
  // all at every line it must break among them.
  std::size_t mostClustersUnbroken = 0;
  // The longest piece, in bytes, within which a line may end: the library moves what is left
  // of a piece at every line it ends in it.
  std::size_t longestBrokenPiece = 0;
};

inline PangoAttrList* fontsOfLaidText(const kit::WebPageLayout::Text& text) {
  PangoAttrList* list = pango_attr_list_new();
  auto add = [&](const kit::Font& font, std::size_t start, std::size_t end) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.family().c_str());
    pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
    pango_font_description_set_weight(description,
                                      font.weight() == kit::FontWeight::Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    PangoAttribute* attribute = pango_attr_font_desc_new(description);
    pango_font_description_free(description);
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attribute);
  };
  const std::string& s = text.text().string();
  add(text.font, 0, s.size());
  std::vector<std::size_t> units;
  for (const auto& run : text.text().runs()) {
    units.push_back(run.range.location);
    units.push_back(run.range.end());
  }
  const auto bytes = kit::byteOffsetsOfUtf16(s, units);
  for (std::size_t i = 0; i < text.text().runs().size(); ++i) {
    if (const auto& font = text.text().runs()[i].attributes.font) add(*font, bytes[2 * i], bytes[2 * i + 1]);
  }
  return list;
}

inline TextLibraryReading readAsTheTextLibraryDoes(const kit::WebPageLayout::Text& text) {
  static PangoContext* context = [] {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* created = pango_font_map_create_context(map);
    g_object_unref(map);
    return created;
  }();
  const std::string& s = text.text().string();
  TextLibraryReading reading;
  // The paragraphs as the library's layouts find them.
  for (std::size_t at = 0; at < s.size();) {
    int delimiter = 0;
    int next = 0;
    pango_find_paragraph_boundary(s.c_str() + at, static_cast<int>(s.size() - at), &delimiter, &next);
    ++reading.paragraphs;
    at += static_cast<std::size_t>(std::max(next, 1));
  }

  const auto characters = static_cast<std::size_t>(g_utf8_strlen(s.c_str(), static_cast<gssize>(s.size())));
  std::vector<PangoLogAttr> breaks(characters + 1);
  pango_get_log_attrs(s.c_str(), static_cast<int>(s.size()), -1, pango_language_get_default(), breaks.data(),
                      static_cast<int>(breaks.size()));
  std::vector<std::size_t> lineBreaksBefore(characters + 1, 0);  // places a line may end before each character
  std::size_t clusters = 0;
  for (std::size_t i = 0; i < characters; ++i) {
    lineBreaksBefore[i + 1] = lineBreaksBefore[i] + (breaks[i].is_line_break ? 1 : 0);
    if (breaks[i].is_line_break) clusters = 0;
    if (breaks[i].is_cursor_position) reading.mostClustersUnbroken = std::max(reading.mostClustersUnbroken, ++clusters);
  }

  PangoAttrList* fonts = fontsOfLaidText(text);
  GList* items = pango_itemize(context, s.c_str(), 0, static_cast<int>(s.size()), fonts, nullptr);
  std::size_t first = 0;
  for (GList* item = items; item; item = item->next) {
    const auto* piece = static_cast<PangoItem*>(item->data);
    ++reading.pieces;
    const std::size_t end = first + static_cast<std::size_t>(piece->num_chars);
    if (lineBreaksBefore[end] > lineBreaksBefore[first + 1]) {
      reading.longestBrokenPiece = std::max(reading.longestBrokenPiece, static_cast<std::size_t>(piece->length));
    }
    first = end;
  }
  g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
  pango_attr_list_unref(fonts);
  return reading;
}

// The most clusters a laid-out text may hold between two places where a line may end: a
// line's worth of the narrowest characters, and one cluster more.
inline double mostClustersUnbrokenIn(const kit::WebPageLayout::Text& text) {
  return text.frame.width() / kit::WebPageLayout::kNarrowestAdvance + kit::WebPageLayout::kLongestCluster;
}

// The longest piece a laid-out text may hold where a line may end within it.
constexpr std::size_t kLongestBrokenPiece = 2048;

}  // namespace test
