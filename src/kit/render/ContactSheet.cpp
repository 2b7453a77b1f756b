/*
 * Collects shrunken copies of pictures and lays them out as a captioned grid. add() draws each
 * picture into a small canvas of its own, so the original need not outlive the call. render()
 * first walks the rows to find their tops and the total height, because the sheet's size must be
 * known before drawing, then places every entry by its index.
 */
#include "kit/render/ContactSheet.h"

#include "kit/render/TextPainter.h"
#include "kit/ui/Font.h"

#include <cairo.h>

#include <algorithm>

namespace kit {

namespace {

void paintContactColor(cairo_t* context, Color color) {
  cairo_set_source_rgba(context, color.red(), color.green(), color.blue(), color.alpha());
}

}  // namespace

ContactSheet::ContactSheet(double thumbnailWidth, int columns, double scale)
    : thumbnailWidth_(std::max(1.0, thumbnailWidth)),
      columns_(std::max(1, columns)),
      scale_(scale > 0 ? scale : 1),
      text_(std::make_unique<TextPainter>()) {}

ContactSheet::~ContactSheet() = default;

void ContactSheet::add(std::string name, const Canvas& picture) {
  // The floor of 1 avoids dividing by zero. A 500 x 1000 point picture at thumbnail width 250
  // shrinks by 0.5 to a height of 500.
  const double shrink = thumbnailWidth_ / std::max(1.0, picture.size().width);
  Canvas thumbnail(Size{thumbnailWidth_, picture.size().height * shrink}, scale_);
  cairo_t* context = thumbnail.context();
  cairo_save(context);
  // The picture's pixels into the thumbnail's points.
  const double pixelsToPoints = thumbnailWidth_ / std::max(1, picture.pixelWidth());
  // A surface used as a source counts in its own pixels, so the factor comes from the pixel width:
  // 1000 pixels across 250 points give 0.25.
  cairo_scale(context, pixelsToPoints, pixelsToPoints);
  cairo_surface_flush(picture.surface());
  cairo_set_source_surface(context, picture.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(context), CAIRO_FILTER_BEST);
  cairo_paint(context);
  cairo_restore(context);
  cairo_surface_flush(thumbnail.surface());
  entries_.push_back({std::move(name), std::move(thumbnail)});
}

Canvas ContactSheet::render() {
  if (entries_.empty()) {
    Canvas empty(Size{2 * kGap, 2 * kGap}, scale_);
    empty.fill(kGround);
    return empty;
  }
  const std::size_t columns = static_cast<std::size_t>(columns_);
  // Each row as tall as its tallest picture, with the captions under it.
  std::vector<double> rowTops;
  double bottom = kGap;
  for (std::size_t first = 0; first < entries_.size(); first += columns) {
    rowTops.push_back(bottom);
    double tallest = 0;
    for (std::size_t i = first; i < std::min(entries_.size(), first + columns); ++i) {
      tallest = std::max(tallest, entries_[i].thumbnail.size().height);
    }
    bottom += tallest + kCaptionHeight + kGap;
  }
  // A sheet with fewer entries than columns is just as wide as needed: three 250-point thumbnails
  // take 16 + 3 * 266 = 814 points.
  const double shownColumns = static_cast<double>(std::min(columns, entries_.size()));
  Canvas sheet(Size{kGap + shownColumns * (thumbnailWidth_ + kGap), bottom}, scale_);
  sheet.fill(kGround);
  cairo_t* context = sheet.context();
  TextStyle caption;
  caption.font = Font::systemFontOfSize(kCaptionFontSize);
  caption.color = kCaptionColor;
  caption.alignment = TextAlignment::Center;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Canvas& thumbnail = entries_[i].thumbnail;
    // With five columns, entry 7 goes to column 2 of row 1, so its left edge is 16 + 2 * 266 =
    // 548.
    const double left = kGap + static_cast<double>(i % columns) * (thumbnailWidth_ + kGap);
    const double top = rowTops[i / columns];
    const double height = thumbnail.size().height;
    cairo_save(context);
    // Half a point outwards puts the one-point line wholly outside the picture, which therefore
    // doesn't cover it.
    cairo_rectangle(context, left - 0.5, top - 0.5, thumbnailWidth_ + 1, height + 1);
    paintContactColor(context, kFrame);
    cairo_set_line_width(context, 1);
    cairo_stroke(context);
    cairo_translate(context, left, top);
    // Cancels the thumbnail's own scale, since the sheet's context already applies the same one;
    // its pixels are then copied without resizing.
    cairo_scale(context, 1 / thumbnail.scale(), 1 / thumbnail.scale());
    cairo_set_source_surface(context, thumbnail.surface(), 0, 0);
    cairo_paint(context);
    cairo_restore(context);
    text_->draw(context, entries_[i].name, caption, Rect{left, top + height, thumbnailWidth_, kCaptionHeight});
  }
  cairo_surface_flush(sheet.surface());
  return sheet;
}

}  // namespace kit
