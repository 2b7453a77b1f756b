/*
 * Measures and lays out text with Pango, converting between Pango's byte indexes and scaled units
 * and the UTF-16 offsets and points used by callers. Plain measuring builds a throwaway layout on
 * the shared context, applies run fonts if there are any, and walks its lines. Span queries go
 * through wrap() to readWrapped(), which lay() also uses. lay() differs in keeping its layout: a
 * LaidText owns it together with the TextContext it was made from, and reads its line list again
 * when the layout's serial changes.
 */
#include "kit/ui/TextMeasure.h"

#include "kit/ui/PangoText.h"
#include "kit/ui/TextRange.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>

namespace kit {

namespace {

// One font map and context for the process, at 72 dots per inch so one Pango point is one
// of our points. Main thread only, like the rest of the layer.
PangoContext* sharedContext() {
  // Made on the first call and kept for the life of the process; callers borrow it and must not
  // unref it.
  static PangoContext* context = pango::newContext();
  return context;
}

struct DescriptionDeleter {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using Description = std::unique_ptr<PangoFontDescription, DescriptionDeleter>;

// The wrapper takes over the description it is given and frees it. Pango copies a description when
// it is set on a layout or put in an attribute, so it may go out of scope afterwards.
Description describe(const Font& font) { return Description(pango::describe(font)); }

struct LayoutDeleter {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using OwnedLayout = std::unique_ptr<PangoLayout, LayoutDeleter>;

PangoWrapMode wrapFor(LineBreakMode mode) {
  // WORD_CHAR breaks between words but splits a word too long for a line of its own. The clipping
  // and truncating modes wrap this way as well.
  return mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR;
}

OwnedLayout makeLayout(const std::string& text, const Font& font, double width, LineBreakMode mode,
                       PangoContext* context = nullptr) {
  OwnedLayout layout(pango_layout_new(context ? context : sharedContext()));
  auto description = describe(font);
  pango_layout_set_font_description(layout.get(), description.get());
  pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
  // Without a width Pango breaks lines only at paragraph ends, so an unbounded layout is left at
  // that default.
  if (width < TextMeasure::kUnbounded) {
    // Pango reads a negative width as no wrapping, so widths below one point are raised to 1,
    // which keeps a zero or negative width wrapping.
    pango_layout_set_width(layout.get(), static_cast<int>(std::max(1.0, width) * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), wrapFor(mode));
  }
  return layout;
}

// The byte offsets of each run's start and end, in one pass over the text.
std::vector<std::size_t> runOffsets(const AttributedString& text) {
  // Run i has its start at index 2 * i and its end at 2 * i + 1. For "é😀" with runs {0, 1} and {1,
  // 2}, the units 0, 1, 1, 3 become bytes 0, 2, 2, 6.
  std::vector<std::size_t> units;
  units.reserve(2 * text.runs().size());
  for (const auto& run : text.runs()) {
    units.push_back(run.range.location);
    units.push_back(run.range.end());
  }
  return byteOffsetsOfUtf16(text.string(), units);
}

// The direction the library starts a paragraph in: `context`'s own for a natural one, which it
// may leave for the direction of the paragraph's first letters.
PangoDirection baseDirection(PangoContext* context, WritingDirection direction) {
  switch (direction) {
    case WritingDirection::LeftToRight: return PANGO_DIRECTION_LTR;
    case WritingDirection::RightToLeft: return PANGO_DIRECTION_RTL;
    case WritingDirection::Natural: break;
  }
  return pango_context_get_base_dir(context);
}

// Sets the paragraphs of `layout` (made with the context of `direction`, TextContext::pango) in
// that direction and aligned to the side they start from; a natural paragraph takes its
// direction from its first letters, and its side with it, as the library does by default.
void setDirection(PangoLayout* layout, WritingDirection direction) {
  if (direction == WritingDirection::Natural) return;
  // With automatic direction on, the paragraph's first letters would override the requested
  // direction. Turning it off also stops Pango from swapping left and right alignment for
  // right-to-left text, so the side has to be set explicitly below.
  pango_layout_set_auto_dir(layout, FALSE);
  pango_layout_set_alignment(layout, direction == WritingDirection::RightToLeft ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
}

// Width and height of the first lines that fit `maxHeight` and `maxLines` (at least one).
Rect measureLines(PangoLayout* layout, double maxHeight, int maxLines) {
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  double width = 0;
  double height = 0;
  int lines = 0;
  do {
    int y0 = 0;
    int y1 = 0;
    pango_layout_iter_get_line_yrange(iter, &y0, &y1);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    double bottom = static_cast<double>(y1) / PANGO_SCALE;
    // The first line is counted even if it is too tall, and a maxLines of 0 or less sets no limit.
    // The small margin absorbs rounding. With 20-point lines and a maxHeight of 50, the bottoms
    // are 20, 40 and 60, so the third line stops the walk and the height is 40.
    if (lines > 0 && (bottom > maxHeight + 0.001 || (maxLines > 0 && lines >= maxLines))) break;
    width = std::max(width, static_cast<double>(logical.width) / PANGO_SCALE);
    height = bottom;
    ++lines;
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return Rect(0, 0, width, height);
}

Rect measure(PangoLayout* layout, const std::string& text, Size within, int maxLines) {
  // Pango gives an empty text one line with a height, so the zero size has to be decided here.
  if (text.empty()) return Rect();
  Rect r = measureLines(layout, within.height, maxLines);
  // An unwrapped line can run past the space offered; the reported width stops at the limit.
  r.size.width = std::min(r.size.width, within.width);
  return r;
}

}  // namespace

Rect TextMeasure::boundingRect(const std::string& text, const Font& font, Size within, int maxLines,
                               LineBreakMode mode) {
  // A single line is laid out without wrapping, so its whole length is measured and then cut to
  // the limit: 150 points of text in 100 gives 100. Wrapping first would give just the width of
  // the words that fit before the break.
  double wrapWidth = maxLines == 1 ? kUnbounded : within.width;
  OwnedLayout layout = makeLayout(text, font, wrapWidth, mode);
  return measure(layout.get(), text, within, maxLines);
}

Rect TextMeasure::boundingRect(const AttributedString& text, const Font& baseFont, Size within, int maxLines,
                               LineBreakMode mode) {
  double wrapWidth = maxLines == 1 ? kUnbounded : within.width;
  OwnedLayout layout = makeLayout(text.string(), baseFont, wrapWidth, mode);
  pango::applyRuns(layout.get(), text, false);  // the fonts are what measuring needs
  return measure(layout.get(), text.string(), within, maxLines);
}

Size TextMeasure::size(const std::string& text, const Font& font) {
  // The one-line limit means that text with line breaks is measured by its first line alone.
  return boundingRect(text, font, Size{kUnbounded, kUnbounded}, 1).size;
}

int TextMeasure::lineCount(const std::string& text, const Font& font, double width) {
  // Pango would count one line for an empty text.
  if (text.empty()) return 0;
  OwnedLayout layout = makeLayout(text, font, width, LineBreakMode::WordWrap);
  return pango_layout_get_line_count(layout.get());
}

int TextMeasure::lineCount(const AttributedString& text, const Font& baseFont, double width) {
  if (text.string().empty()) return 0;
  OwnedLayout layout = makeLayout(text.string(), baseFont, width, LineBreakMode::WordWrap);
  pango::applyRuns(layout.get(), text, false);  // the fonts are what measuring needs
  return pango_layout_get_line_count(layout.get());
}

// Results are kept per family, size and weight for the life of the process. The cache has no lock,
// so this relies on the main-thread rule of sharedContext().
FontMetrics TextMeasure::metrics(const Font& font) {
  using Key = std::tuple<std::string, double, FontWeight>;
  static std::map<Key, FontMetrics> cache;
  Key key{font.family(), font.pointSize(), font.weight()};
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto description = describe(font);
  PangoFontMetrics* m = pango_context_get_metrics(sharedContext(), description.get(), nullptr);
  FontMetrics result;
  result.ascent = static_cast<double>(pango_font_metrics_get_ascent(m)) / PANGO_SCALE;
  result.descent = static_cast<double>(pango_font_metrics_get_descent(m)) / PANGO_SCALE;
  pango_font_metrics_unref(m);
  // The height Pango gives a line of this font, which is what wrapped text advances by.
  OwnedLayout layout = makeLayout("X", font, kUnbounded, LineBreakMode::WordWrap);
  // Measured from a real one-line layout instead of adding ascent and descent, which need not
  // equal the line's logical height.
  result.lineHeight = measureLines(layout.get(), kUnbounded, 1).height();
  cache.emplace(key, result);
  return result;
}

// Returns the UTF-16 offsets where Pango's items start, in text order and `most` at the most.
// Items split where the font, script or direction changes, so one run can give several.
std::vector<std::size_t> TextMeasure::pieceStarts(const AttributedString& text, const Font& baseFont,
                                                  std::size_t most, const TextContext* context,
                                                  WritingDirection direction) {
  PangoContext* pango = context ? context->pango() : sharedContext();
  // Read a window at a time, so a text of many pieces costs no more than the pieces asked
  // for; a piece the window's end cuts counts twice, which only errs on the safe side.
  constexpr std::size_t kWindowBytes = 4096;
  const std::string& s = text.string();
  PangoAttrList* list = pango_attr_list_new();
  auto base = describe(baseFont);
  // A new attribute covers the whole text until its indexes are set, so this one is the fallback
  // for text without a run font. The list takes ownership of what is inserted.
  pango_attr_list_insert(list, pango_attr_font_desc_new(base.get()));
  const auto offsets = runOffsets(text);
  for (std::size_t i = 0; i < text.runs().size(); ++i) {
    const auto& run = text.runs()[i];
    if (!run.attributes.font) continue;
    auto description = describe(*run.attributes.font);
    PangoAttribute* attribute = pango_attr_font_desc_new(description.get());
    attribute->start_index = static_cast<guint>(offsets[2 * i]);
    attribute->end_index = static_cast<guint>(offsets[2 * i + 1]);
    // Pango places an attribute after those with the same start, so a run font that begins at byte
    // 0 still overrides the base font.
    pango_attr_list_insert(list, attribute);
  }
  std::vector<std::size_t> starts;
  std::size_t units = 0;  // UTF-16 offset of `counted`
  std::size_t counted = 0;
  for (std::size_t window = 0; window < s.size() && starts.size() < most;) {
    // The window's end is pushed past UTF-8 continuation bytes so that no character is split: a
    // three-byte character starting at byte 4095 moves the end from 4096 to 4098.
    std::size_t end = std::min(s.size(), window + kWindowBytes);
    while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
    GList* items = pango_itemize_with_base_dir(pango, baseDirection(pango, direction), s.c_str(),
                                               static_cast<int>(window), static_cast<int>(end - window), list, nullptr);
    for (GList* item = items; item && starts.size() < most; item = item->next) {
      // Item offsets are bytes from the start of the whole text, not of the window, so `counted`
      // can carry on from one window to the next.
      const auto offset = static_cast<std::size_t>(static_cast<PangoItem*>(item->data)->offset);
      // Just the stretch since the previous item is converted, which keeps the total work to one
      // pass. Items at bytes 0 and 2 of "éa" give units 0 and 1.
      units += utf16Length(std::string_view(s).substr(counted, offset - counted));
      counted = offset;
      starts.push_back(units);
    }
    // The whole list is freed, including items the loop left unread once `most` was reached.
    g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
    window = end;
  }
  pango_attr_list_unref(list);
  return starts;
}

std::vector<TextSpan> TextMeasure::spans(const AttributedString& text, const Font& baseFont, double width,
                                         TextRange range) {
  // front() is valid because wrap() returns one span list per range, even for an empty text.
  return std::move(spans(text, baseFont, width, std::vector<TextRange>{range}).front());
}

std::vector<std::vector<TextSpan>> TextMeasure::spans(const AttributedString& text, const Font& baseFont,
                                                      double width, const std::vector<TextRange>& ranges) {
  if (ranges.empty()) return {};
  return std::move(wrap(text, baseFont, width, ranges).spans);
}

namespace {

// The lines of a laid-out text and the spans of `ranges` (rising, without overlaps), read in
// one walk over its lines.
WrappedText readWrapped(PangoLayout* layout, const std::string& s, const std::vector<TextRange>& ranges) {
  WrappedText wrapped;
  // Sized up front so that spans[k] belongs to ranges[k], and a range that draws nothing keeps an
  // empty list.
  wrapped.spans.resize(ranges.size());
  std::vector<std::size_t> units;
  for (const auto& range : ranges) {
    units.push_back(range.location);
    units.push_back(range.end());
  }
  const auto offsets = byteOffsetsOfUtf16(s, units);
  auto startOf = [&](std::size_t k) { return static_cast<int>(offsets[2 * k]); };
  auto endOf = [&](std::size_t k) { return static_cast<int>(offsets[2 * k + 1]); };
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  std::size_t first = 0;      // the first range not wholly before the line
  std::size_t counted = 0;    // bytes of the text before `lineUnits`
  std::size_t lineUnits = 0;  // UTF-16 offset of the line's start
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    const auto lineStart = static_cast<std::size_t>(line->start_index);
    // Counting from line start to line start takes in the paragraph separators, which Pango leaves
    // out of a line's length.
    lineUnits += utf16Length(std::string_view(s).substr(counted, lineStart - counted));
    counted = lineStart;
    const int lineEnd = line->start_index + line->length;
    while (first < ranges.size() && endOf(first) <= line->start_index) ++first;
    int y0 = 0;
    int y1 = 0;
    pango_layout_iter_get_line_yrange(iter, &y0, &y1);
    const double top = static_cast<double>(y0) / PANGO_SCALE;
    const double bottom = static_cast<double>(y1) / PANGO_SCALE;
    wrapped.lines.push_back(TextLine{lineUnits, top, bottom});
    std::optional<double> baseline;
    for (std::size_t k = first; k < ranges.size() && startOf(k) < lineEnd; ++k) {
      if (startOf(k) >= endOf(k)) continue;
      // Read at most once per line, and not at all for lines that no range touches.
      if (!baseline) baseline = static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
      int* xRanges = nullptr;
      int count = 0;
      // Both ends are clamped to the line because Pango stretches a range that passes a line's end
      // out to the layout's edge. One range may give several stretches where text directions mix.
      pango_layout_line_get_x_ranges(line, std::max(startOf(k), line->start_index), std::min(endOf(k), lineEnd),
                                     &xRanges, &count);
      for (int i = 0; i < count; ++i) {
        const double left = static_cast<double>(xRanges[2 * i]) / PANGO_SCALE;
        const double right = static_cast<double>(xRanges[2 * i + 1]) / PANGO_SCALE;
        if (right <= left) continue;
        wrapped.spans[k].push_back(TextSpan{Rect(left, top, right - left, bottom - top), *baseline});
      }
      // Pango allocates this array anew for each call and leaves it to the caller to free.
      g_free(xRanges);
    }
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return wrapped;
}

}  // namespace

WrappedText TextMeasure::wrap(const AttributedString& text, const Font& baseFont, double width,
                              const std::vector<TextRange>& ranges) {
  const std::string& s = text.string();
  // An empty text has no lines here, but still one empty span list per range, so callers can index
  // the result as usual.
  if (s.empty()) {
    WrappedText wrapped;
    wrapped.spans.resize(ranges.size());
    return wrapped;
  }
  OwnedLayout layout = makeLayout(s, baseFont, width, LineBreakMode::WordWrap);
  pango::applyRuns(layout.get(), text, false);  // the fonts are what measuring needs
  return readWrapped(layout.get(), s, ranges);
}

std::shared_ptr<const LaidText> TextMeasure::lay(AttributedString text, const Font& baseFont, double width,
                                                 const std::vector<TextRange>& ranges,
                                                 std::shared_ptr<TextContext> context, WritingDirection direction) {
  // `context` is used at once and must not be null; there is no fallback to the shared context
  // here.
  OwnedLayout layout = makeLayout(text.string(), baseFont, width, LineBreakMode::WordWrap, context->pango(direction));
  setDirection(layout.get(), direction);
  pango::applyRuns(layout.get(), text, true);  // kept for drawing: the colours too
  // The runs have to be applied before this line, which moves the text away; the code below reads
  // laid->text_ instead. release() hands the layout's reference to the LaidText.
  auto laid = std::make_shared<LaidText>(std::move(text), layout.release(), std::move(context));
  laid->wrapped_ = readWrapped(laid->layout_, laid->text_.string(), ranges);
  PangoRectangle logical;
  pango_layout_get_extents(laid->layout_, nullptr, &logical);
  laid->width_ = static_cast<double>(logical.width) / PANGO_SCALE;
  laid->readLines();
  return laid;
}

// --- Contexts and laid-out texts ---------------------------------------------------------

TextContext::TextContext() : context_(pango::newContext()) {}

TextContext::~TextContext() {
  // The two directed contexts are still null if no text asked for that direction.
  for (PangoContext* context : {context_, leftToRight_, rightToLeft_}) {
    if (context) g_object_unref(context);
  }
}

PangoContext* TextContext::pango(WritingDirection direction) {
  if (direction == WritingDirection::Natural) return context_;
  // A reference to the member pointer, so the context made below is stored for later calls. Each
  // direction has a context of its own because the base direction belongs to the context, and
  // changing it would reach layouts already made from it.
  PangoContext*& directed = direction == WritingDirection::RightToLeft ? rightToLeft_ : leftToRight_;
  if (!directed) {
    directed = pango::newContextSharingFonts(context_);
    pango_context_set_base_dir(directed, baseDirection(context_, direction));
  }
  return directed;
}

// Takes over the caller's reference to `layout` without adding one; the destructor gives it back.
LaidText::LaidText(AttributedString text, PangoLayout* layout, std::shared_ptr<TextContext> context)
    : text_(std::move(text)), layout_(layout), context_(std::move(context)) {}

LaidText::~LaidText() {
  g_object_unref(layout_);
  layout_ = nullptr;
}

void LaidText::readLines() const {
  lines_.clear();
  PangoLayoutIter* iter = pango_layout_get_iter(layout_);
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    int y0 = 0;
    int y1 = 0;
    pango_layout_iter_get_line_yrange(iter, &y0, &y1);
    // The line pointer is borrowed from the layout with no reference of its own, so it lasts only
    // until the layout is laid out anew.
    lines_.push_back(Line{line, static_cast<double>(logical.x) / PANGO_SCALE,
                          static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE,
                          static_cast<double>(y0) / PANGO_SCALE, static_cast<double>(y1) / PANGO_SCALE,
                          static_cast<std::size_t>(line->length)});
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  // Remembers which state of the layout the list was read from, for linesWithin() to compare.
  serial_ = pango_layout_get_serial(layout_);
}

std::vector<LaidText::Line> LaidText::linesWithin(double top, double bottom) const {
  // The library lays a text out anew only when its fonts change (the lines read before would
  // then be gone): read them again.
  if (pango_layout_get_serial(layout_) != serial_) readLines();
  auto first = std::lower_bound(lines_.begin(), lines_.end(), top, [](const Line& line, double y) { return line.bottom <= y; });
  std::vector<Line> within;
  for (auto it = first; it != lines_.end() && it->top < bottom; ++it) within.push_back(*it);
  return within;
}

}  // namespace kit
