/*
 * Turns text requests into Pango layouts, keeps them in a map, and paints them with Cairo. The
 * public calls that measure or draw a string build a Request and pass it to Cache::lay, which
 * answers a kept layout or makes a new one, so measuring and drawing share the same entries.
 * drawLines bypasses the map, since its lines were laid out elsewhere. Pango counts in units of
 * 1/PANGO_SCALE point; sizes are converted on the way in and out.
 */
#include "kit/render/TextPainter.h"

#include "kit/ui/PangoText.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace kit {

namespace {

constexpr std::size_t kMaxCachedLayouts = 2048;
// Marks a request without a width, for which lay leaves wrapping and alignment unset. A real width
// cannot be mistaken for it, because draw returns early on widths of zero or less.
constexpr double kNoWidth = -1;

void applyAttributes(PangoLayout* layout, const AttributedString& text) {
  pango::applyRuns(layout, text, true);
  if (text.lineSpacing() > 0) pango_layout_set_spacing(layout, static_cast<int>(text.lineSpacing() * PANGO_SCALE));
}

bool truncates(LineBreakMode mode) {
  return mode == LineBreakMode::TruncatingTail || mode == LineBreakMode::TruncatingHead ||
         mode == LineBreakMode::TruncatingMiddle;
}

PangoEllipsizeMode ellipsizeFor(LineBreakMode mode) {
  switch (mode) {
    case LineBreakMode::TruncatingHead: return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncatingMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::TruncatingTail: return PANGO_ELLIPSIZE_END;
    default: return PANGO_ELLIPSIZE_NONE;
  }
}

// Justified falls to the left here; the stretching itself is switched on separately in lay.
PangoAlignment alignmentFor(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Center: return PANGO_ALIGN_CENTER;
    case TextAlignment::Right: return PANGO_ALIGN_RIGHT;
    default: return PANGO_ALIGN_LEFT;
  }
}

double alignedX(TextAlignment alignment, const Rect& rect, double width) {
  switch (alignment) {
    case TextAlignment::Center: return rect.x() + (rect.width() - width) / 2;
    case TextAlignment::Right: return rect.maxX() - width;
    default: return rect.x();
  }
}

// What a layout is made from; equal requests give the same layout.
struct Request {
  std::string text;
  Font font;
  const AttributedString* attributed = nullptr;
  double width = kNoWidth;  // wrap (or ellipsize) within this width
  int heightLimit = 0;      // Pango's height: negative lines, positive Pango units, 0 none
  LineBreakMode lineBreak = LineBreakMode::TruncatingTail;
  bool ellipsize = false;
  TextAlignment alignment = TextAlignment::Left;

  // Holds the contents of the attributed string, not its address, so an equal string built anew
  // for the next frame still finds its layout.
  std::string key() const {
    std::string k;
    k.reserve(text.size() + 64);
    k += text;
    k += '\x1f';
    k += font.family();
    k += '\x1f';
    // Numbers go in as their bytes: formatting them cost more than the lookup.
    auto number = [&k](double v) {
      char bytes[sizeof v];
      std::memcpy(bytes, &v, sizeof v);
      k.append(bytes, sizeof v);
    };
    number(font.pointSize());
    number(static_cast<double>(font.weight()));
    number(width);
    number(heightLimit);
    number(static_cast<double>(lineBreak));
    number(ellipsize ? 1 : 0);
    number(static_cast<double>(alignment));
    if (attributed) {
      number(attributed->lineSpacing());
      for (const auto& run : attributed->runs()) {
        number(static_cast<double>(run.range.location));
        number(static_cast<double>(run.range.length));
        if (run.attributes.font) {
          k += run.attributes.font->family();
          number(run.attributes.font->pointSize());
          number(static_cast<double>(run.attributes.font->weight()));
        }
        if (const auto& c = run.attributes.color) {
          number(c->red());
          number(c->green());
          number(c->blue());
          number(c->alpha());
        }
      }
    }
    return k;
  }
};

}  // namespace

struct TextPainter::Cache {
  struct Laid {
    PangoLayout* layout = nullptr;
    double width = 0;   // logical extents, in points
    double height = 0;
    double x = 0;
    int lines = 0;
  };

  PangoContext* context = nullptr;
  std::unordered_map<std::string, Laid> layouts;
  std::size_t laidOutBytes = 0;
  std::size_t drawnLineBytes = 0;

  Cache() : context(pango::newContext()) {}
  ~Cache() {
    clear();
    g_object_unref(context);
  }
  // The map holds bare pointers that each own one reference, so the layouts must be released
  // before the entries go.
  void clear() {
    for (auto& [key, laid] : layouts) g_object_unref(laid.layout);
    layouts.clear();
  }

  // The reference stays good only until a later call finds the cache full and clears it, so use or
  // copy the result before laying out something else.
  const Laid& lay(const Request& r) {
    std::string key = r.key();
    if (auto it = layouts.find(key); it != layouts.end()) return it->second;
    // A full cache is emptied at once rather than entry by entry; texts still on screen are then
    // laid out again when next asked for.
    if (layouts.size() >= kMaxCachedLayouts) clear();
    laidOutBytes += r.text.size();
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* d = pango::describe(r.font);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_text(layout, r.text.c_str(), static_cast<int>(r.text.size()));
    if (r.attributed) applyAttributes(layout, *r.attributed);
    if (r.width != kNoWidth) {
      // At least one point is passed on, so a sliver of a width still gives Pango a usable
      // positive value; 100 points become 102400 units.
      pango_layout_set_width(layout, static_cast<int>(std::max(1.0, r.width) * PANGO_SCALE));
      pango_layout_set_wrap(layout, r.lineBreak == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
      pango_layout_set_alignment(layout, alignmentFor(r.alignment));
      pango_layout_set_justify(layout, r.alignment == TextAlignment::Justified);
    }
    if (r.ellipsize) pango_layout_set_ellipsize(layout, ellipsizeFor(r.lineBreak));
    if (r.heightLimit != 0) pango_layout_set_height(layout, r.heightLimit);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    Laid laid;
    laid.layout = layout;
    // Not always zero: with a width set, Pango shifts centred or right-aligned lines inside it,
    // and draw has to account for that shift.
    laid.x = static_cast<double>(logical.x) / PANGO_SCALE;
    laid.width = static_cast<double>(logical.width) / PANGO_SCALE;
    laid.height = static_cast<double>(logical.height) / PANGO_SCALE;
    laid.lines = pango_layout_get_line_count(layout);
    return layouts.emplace(std::move(key), laid).first->second;
  }
};

TextPainter::TextPainter() : cache_(std::make_unique<Cache>()) {}

// Defined here because unique_ptr needs the complete Cache to delete it, and the header only
// declares it.
TextPainter::~TextPainter() = default;

std::size_t TextPainter::cachedLayoutCount() const { return cache_->layouts.size(); }

std::size_t TextPainter::laidOutBytes() const { return cache_->laidOutBytes; }

std::size_t TextPainter::drawnLineBytes() const { return cache_->drawnLineBytes; }

void TextPainter::drawLines(cairo_t* cr, const LaidText& text, Point origin, Color color, double visibleTop,
                            double visibleBottom) {
  const auto lines = text.linesWithin(visibleTop, visibleBottom);
  if (lines.empty()) return;
  cairo_save(cr);
  cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
  for (const auto& line : lines) {
    // Pango draws a single line from its baseline, so the current point goes there and not to the
    // line's top.
    cairo_move_to(cr, origin.x + line.x, origin.y + line.baseline);
    pango_cairo_show_layout_line(cr, line.line);
    cache_->drawnLineBytes += line.bytes;
  }
  cairo_restore(cr);
}

Size TextPainter::lineSize(const std::string& text, const Font& font) {
  Request r;
  r.text = text;
  r.font = font;
  const Cache::Laid& laid = cache_->lay(r);
  return {laid.width, laid.height};
}

Font TextPainter::fittingFont(const std::string& text, const Font& font, double width) {
  const double natural = lineSize(text, font).width;
  if (natural <= width || natural <= 0 || width <= 0) return font;
  // Scales in proportion and rounds down to half a point: 17 points, 150 wide, into 100 gives
  // 11.33, so 11. Rounding up could overflow the width again.
  const double size = std::floor(font.pointSize() * width / natural * 2) / 2;
  return font.withSize(std::max(1.0, size));
}

TextPlacement TextPainter::draw(cairo_t* cr, const std::string& text, const TextStyle& style, Rect rect) {
  if (text.empty() || rect.width() <= 0) {
    // With nothing to lay out, the height of a sample letter gives the caret its size, so it
    // stands as high as it will once typing starts.
    const double lineHeight = lineSize("X", style.font).height;
    const double x = alignedX(style.alignment, rect, 0);
    const double y = style.placement == VerticalPlacement::Center ? rect.midY() - lineHeight / 2 : rect.y();
    return {Rect(x, y, 0, 0), Rect(x, y, 0, lineHeight)};
  }
  Request r;
  r.text = text;
  r.font = style.font;
  r.attributed = style.attributed;
  r.lineBreak = style.lineBreak;
  r.alignment = style.alignment;

  double x = rect.x();
  double clipHeight = -1;  // lines beyond the limit that Pango keeps are cut off by clipping
  const Cache::Laid* laid = nullptr;
  if (style.maxLines == 1) {
    // Laid out without a width first, to learn the natural width; only a text that proves too wide
    // is laid out again with an ellipsis.
    laid = &cache_->lay(r);
    if (laid->width > rect.width() && truncates(style.lineBreak) && !style.showsEnd) {
      r.width = rect.width();
      r.ellipsize = true;
      laid = &cache_->lay(r);
    }
    // When the end is shown, the start runs out on the left: a 250 wide text in a rectangle from 7
    // to 193 starts at -57, and the caller's clip cuts it. Otherwise laid->x is taken off, since
    // an ellipsized layout is already shifted within its width and would be aligned twice.
    x = style.showsEnd && laid->width > rect.width() ? rect.maxX() - laid->width
                                                     : alignedX(style.alignment, rect, laid->width) - laid->x;
  } else {
    r.width = rect.width();
    r.ellipsize = truncates(style.lineBreak);
    if (r.ellipsize) {
      // Pango heeds a height only when ellipsizing, which is why line limits for the other modes
      // are handled by the clip below.
      r.heightLimit = style.maxLines > 0 ? -style.maxLines : static_cast<int>(rect.height() * PANGO_SCALE);
    }
    laid = &cache_->lay(r);
    if (!r.ellipsize && style.maxLines > 0 && laid->lines > style.maxLines) {
      PangoLayoutIter* iter = pango_layout_get_iter(laid->layout);
      // Ends on the first line past the limit, whose top is the height to keep: two lines of 20
      // points give 40. The check on laid->lines guarantees that such a line exists.
      for (int i = 0; i < style.maxLines; ++i) pango_layout_iter_next_line(iter);
      int y0 = 0;
      int y1 = 0;
      pango_layout_iter_get_line_yrange(iter, &y0, &y1);
      pango_layout_iter_free(iter);
      clipHeight = static_cast<double>(y0) / PANGO_SCALE;
    }
  }
  const double height = clipHeight >= 0 ? clipHeight : laid->height;
  // Centres the height left after clipping, so hidden lines do not push the visible ones up. A
  // text taller than the rectangle starts above it.
  const double y = style.placement == VerticalPlacement::Center ? rect.y() + (rect.height() - height) / 2 : rect.y();

  cairo_save(cr);
  if (clipHeight >= 0) {
    cairo_rectangle(cr, rect.x(), y, rect.width(), clipHeight);
    cairo_clip(cr);
  }
  cairo_set_source_rgba(cr, style.color.red(), style.color.green(), style.color.blue(), style.color.alpha());
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, laid->layout);
  cairo_restore(cr);
  PangoRectangle cursor;
  // The index is in bytes, and the text's size is the position just after its last character.
  pango_layout_get_cursor_pos(laid->layout, static_cast<int>(text.size()), &cursor, nullptr);
  const Rect caret(x + static_cast<double>(cursor.x) / PANGO_SCALE, y + static_cast<double>(cursor.y) / PANGO_SCALE, 0,
                   static_cast<double>(cursor.height) / PANGO_SCALE);
  return {Rect(x + laid->x, y, laid->width, height), caret};
}

}  // namespace kit
