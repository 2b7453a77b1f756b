/*
 * Turns the kit's fonts and attributed texts into Pango objects. A layout is made from one of the
 * contexts here, and applyRuns then gives it the fonts of the text's runs, built by describe, and
 * their colours if wanted. Runs count in UTF-16 units while Pango counts in UTF-8 bytes, so the
 * ranges are converted on the way.
 */
#include "kit/ui/PangoText.h"

#include "kit/ui/TextRange.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit::pango {

namespace {

PangoWeight pangoWeight(FontWeight weight) {
  switch (weight) {
    case FontWeight::Light: return PANGO_WEIGHT_LIGHT;
    case FontWeight::Regular: return PANGO_WEIGHT_NORMAL;
    case FontWeight::Medium: return PANGO_WEIGHT_MEDIUM;
    case FontWeight::Semibold: return PANGO_WEIGHT_SEMIBOLD;
    case FontWeight::Bold: return PANGO_WEIGHT_BOLD;
  }
  return PANGO_WEIGHT_NORMAL;
}

guint16 channel16(double c) { return static_cast<guint16>(std::lround(std::clamp(c, 0.0, 1.0) * 65535)); }

void insert(PangoAttrList* list, PangoAttribute* attribute, guint start, guint end) {
  // Byte offsets, the end exclusive; the list owns the attribute once it is inserted.
  attribute->start_index = start;
  attribute->end_index = end;
  pango_attr_list_insert(list, attribute);
}

}  // namespace

PangoContext* newContext() {
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  pango_cairo_context_set_resolution(context, 72.0);
  g_object_unref(map);  // the context keeps it
  return context;
}

PangoContext* newContextSharingFonts(PangoContext* context) {
  // The font map is only borrowed from the context, so it is not released here.
  PangoContext* made = pango_font_map_create_context(pango_context_get_font_map(context));
  pango_cairo_context_set_resolution(made, pango_cairo_context_get_resolution(context));
  return made;
}

PangoFontDescription* describe(const Font& font) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, font.family().c_str());
  // Pango counts 1024 units to one, so 12 points become 12288; an absolute size is not scaled by
  // the resolution.
  pango_font_description_set_absolute_size(d, font.pointSize() * PANGO_SCALE);
  pango_font_description_set_weight(d, pangoWeight(font.weight()));
  return d;
}

void applyRuns(PangoLayout* layout, const AttributedString& text, bool colours) {
  PangoAttrList* list = pango_attr_list_new();
  // Two entries a run, start then end: run 1 finds its offsets at 2 and 3.
  std::vector<std::size_t> units;
  units.reserve(2 * text.runs().size());
  for (const auto& run : text.runs()) {
    units.push_back(run.range.location);
    units.push_back(run.range.end());
  }
  // One pass over the text for the offsets of all runs.
  const auto offsets = byteOffsetsOfUtf16(text.string(), units);
  for (std::size_t i = 0; i < text.runs().size(); ++i) {
    const auto& run = text.runs()[i];
    const auto start = static_cast<guint>(offsets[2 * i]);
    const auto end = static_cast<guint>(offsets[2 * i + 1]);
    if (run.attributes.font) {
      PangoFontDescription* d = describe(*run.attributes.font);
      insert(list, pango_attr_font_desc_new(d), start, end);
      // The attribute made its own copy.
      pango_font_description_free(d);
    }
    if (const auto& c = run.attributes.color; c && colours) {
      insert(list, pango_attr_foreground_new(channel16(c->red()), channel16(c->green()), channel16(c->blue())), start,
             end);
      // Pango reads an alpha of 0 as unset and would draw the text opaque, so a fully clear colour
      // gets 1 instead.
      insert(list, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel16(c->alpha()))), start, end);
    }
  }
  pango_layout_set_attributes(layout, list);
  // The layout holds its own reference.
  pango_attr_list_unref(list);
}

}  // namespace kit::pango
