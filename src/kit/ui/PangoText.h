#pragma once
// What the text library (Pango) is told of our fonts and attributed texts, in one place for
// whatever measures or draws text (TextMeasure, the renderer's TextPainter).
#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;

namespace kit::pango {

// A context with a font map of its own, at 72 dots an inch (a point is a unit of the layout);
// the caller owns it (g_object_unref). The library's objects are used by one thread at a time,
// and a font map's fonts are shared by every layout made with it.
PangoContext* newContext();
// Another context of the fonts of `context` (its font map, at its resolution); the caller owns it.
PangoContext* newContextSharingFonts(PangoContext* context);
// The font's description; the caller frees it (pango_font_description_free).
PangoFontDescription* describe(const Font& font);
// Sets the layout's attributes: the fonts of the text's runs and, with `colours`, their colours.
void applyRuns(PangoLayout* layout, const AttributedString& text, bool colours);

}  // namespace kit::pango
