/*
 * Renders a parsed picture into an ARGB surface and saves it as PNG. write() sets up the scale and
 * passes the layers in order to draw(), which looks up the member function for the layer's kind.
 * Those functions read their values through argument(), colour(), number(), rect() and at(), which
 * throw with the manifest line on bad input, and then paint with Cairo. Glyphs, captions and step
 * numbers all go through showText(). The layer functions may leave the Cairo state changed,
 * because write() saves and restores it around each layer.
 */
#include "PictureMaker.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace pictures {

namespace {

// Both names must equal the family name Pango reports, since showText() compares them exactly and
// refuses any other font.
constexpr const char* kIconFamily = "Material Icons";
constexpr const char* kTextFamily = "WenQuanYi Micro Hei";
// Glyphs are laid out large and then scaled, so their ink measures finely.
constexpr double kGlyphLayoutSize = 96;

[[noreturn]] void fail(const Layer& layer, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(layer.line) + ": " + layer.kind + ": " + what);
}

// Splits the text and insists on exactly `count` values: "0,0,40,20" with ',' and 4 passes, while
// three values fail. An empty part between separators is reported as not a number.
std::vector<double> numbers(const Layer& layer, const std::string& text, char separator, std::size_t count) {
  std::vector<double> values;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, separator)) {
    try {
      values.push_back(std::stod(part));
    } catch (const std::exception&) {
      fail(layer, "not a number: " + part);
    }
  }
  if (values.size() != count) fail(layer, "expected " + std::to_string(count) + " numbers in " + text);
  return values;
}

}  // namespace

// Only a reference to the glyph table is kept, so the table must outlive this object.
PictureMaker::PictureMaker(const GlyphTable& glyphs, double scale) : glyphs_(glyphs), scale_(scale) {}

void PictureMaker::write(const Picture& picture, const std::string& path) const {
  // Points become whole pixels by rounding: 25 points at scale 1.5 are 37.5, giving 38 pixels.
  const int width = static_cast<int>(std::lround(picture.width * scale_));
  const int height = static_cast<int>(std::lround(picture.height * scale_));
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
  // Declared after the surface so that it is destroyed first; both are also released when a layer
  // throws.
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
  // From here on the layers draw in points, whatever the output scale.
  cairo_scale(cr.get(), scale_, scale_);
  for (const auto& layer : picture.layers) {
    // Keeps one layer's clip, transform and colour from reaching the next, as with the clip set by
    // stripes() or the scaling in showText().
    cairo_save(cr.get());
    draw(cr.get(), picture, layer);
    cairo_restore(cr.get());
  }
  cairo_surface_flush(surface.get());
  if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + path);
  }
}

void PictureMaker::draw(cairo_t* cr, const Picture& picture, const Layer& layer) const {
  using Kind = void (PictureMaker::*)(cairo_t*, const Picture&, const Layer&) const;
  // A new kind of layer needs an entry here as well as its member function; the table is built
  // once, on first use.
  static const std::map<std::string, Kind> kinds{
      {"fill", &PictureMaker::fill},       {"stroke", &PictureMaker::stroke},
      {"vgradient", &PictureMaker::verticalGradient},
      {"circle", &PictureMaker::circle},   {"ring", &PictureMaker::ring},
      {"glyph", &PictureMaker::glyph},     {"text", &PictureMaker::text},
      {"corners", &PictureMaker::corners}, {"glow", &PictureMaker::glow},
      {"stripes", &PictureMaker::stripes}, {"steps", &PictureMaker::steps},
  };
  auto kind = kinds.find(layer.kind);
  if (kind == kinds.end()) fail(layer, "no such kind of layer");
  (this->*kind->second)(cr, picture, layer);
}

// --- Reading a layer's values ------------------------------------------------------------

const std::string& PictureMaker::argument(const Layer& layer, std::size_t index) {
  // The index counts from 0, but the message counts from 1 as a manifest writer would.
  if (index >= layer.arguments.size()) fail(layer, "missing argument " + std::to_string(index + 1));
  return layer.arguments[index];
}

// Accepts 7 characters for an opaque colour or 9 with alpha. "#FF800080" gives red 1, green
// 128/255 or about 0.5, blue 0 and alpha about 0.5.
PictureMaker::Colour PictureMaker::colour(const Layer& layer, const std::string& text) {
  const bool withAlpha = text.size() == 9;
  // With the length and digits checked here, the channel conversions below cannot run past the
  // text or meet a non-digit.
  if (text.empty() || text[0] != '#' || (text.size() != 7 && !withAlpha) ||
      text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
    fail(layer, "not a colour: " + text);
  }
  auto channel = [&](std::size_t at) { return std::stoi(text.substr(at, 2), nullptr, 16) / 255.0; };
  return {channel(1), channel(3), channel(5), withAlpha ? channel(7) : 1.0};
}

double PictureMaker::number(const Layer& layer, const std::string& text) { return numbers(layer, text, ',', 1)[0]; }

PictureMaker::Box PictureMaker::rect(const Picture& picture, const Layer& layer) {
  if (auto given = layer.option("rect")) {
    auto v = numbers(layer, *given, ',', 4);
    return {v[0], v[1], v[2], v[3]};
  }
  return {0, 0, picture.width, picture.height};
}

// Always sets both outputs: the picture's centre unless the layer gives a point.
void PictureMaker::at(const Picture& picture, const Layer& layer, double& x, double& y) {
  x = picture.width / 2;
  y = picture.height / 2;
  if (auto given = layer.option("at")) {
    auto v = numbers(layer, *given, ',', 2);
    x = v[0];
    y = v[1];
  }
}

// --- Shapes -----------------------------------------------------------------------------

void PictureMaker::setColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

// Only adds the outline to the current path; the caller fills or strokes it. The radius is limited
// to half the shorter side, so 15 on a 40 x 20 box becomes 10 and gives round ends. Zero or a
// negative radius gives square corners, which stroke() relies on after subtracting half its line
// width.
void PictureMaker::roundedRect(cairo_t* cr, const Box& box, double radius) {
  const double r = std::min({radius, box.width / 2, box.height / 2});
  if (r <= 0) {
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    return;
  }
  const double right = box.x + box.width;
  const double bottom = box.y + box.height;
  // Starts afresh so that no line is drawn from an earlier point to the first arc.
  cairo_new_sub_path(cr);
  // Angles grow clockwise because y points down: the arcs run top right, bottom right, bottom
  // left, top left, and Cairo joins them with the straight sides.
  cairo_arc(cr, right - r, box.y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, right - r, bottom - r, r, 0, M_PI / 2);
  cairo_arc(cr, box.x + r, bottom - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, box.x + r, box.y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void PictureMaker::fill(cairo_t* cr, const Picture& picture, const Layer& layer) const {
  setColour(cr, colour(layer, argument(layer, 0)));
  roundedRect(cr, rect(picture, layer), number(layer, layer.option("radius").value_or("0")));
  cairo_fill(cr);
}

void PictureMaker::stroke(cairo_t* cr, const Picture& picture, const Layer& layer) const {
  const double width = number(layer, argument(layer, 1));
  Box box = rect(picture, layer);
  // Cairo centres a line on its path, so the path moves in by half the width. A width of 2 on a
  // 100 x 50 box follows 1, 1, 98, 48 and its ink ends exactly at the box edge.
  box = {box.x + width / 2, box.y + width / 2, box.width - width, box.height - width};
  setColour(cr, colour(layer, argument(layer, 0)));
  // Reducing the radius by the same half keeps the outer corner at the radius asked for: 8 with a
  // width of 2 follows 7.
  roundedRect(cr, box, number(layer, layer.option("radius").value_or("0")) - width / 2);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void PictureMaker::verticalGradient(cairo_t* cr, const Picture& picture, const Layer& layer) const {
  const Box box = rect(picture, layer);
  const Colour top = colour(layer, argument(layer, 0));
  const Colour bottom = colour(layer, argument(layer, 1));
  // The gradient runs over the box, not the picture, so a smaller rect still shows both end
  // colours in full.
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, box.y, 0, box.y + box.height);
  cairo_pattern_add_color_stop_rgba(gradient, 0, top.red, top.green, top.blue, top.alpha);
  cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.red, bottom.green, bottom.blue, bottom.alpha);
  cairo_set_source(cr, gradient);
  roundedRect(cr, box, number(layer, layer.option("radius").value_or("0")));
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this gives up only ours.
  cairo_pattern_destroy(gradient);
}

void PictureMaker::circle(cairo_t* cr, const Picture& picture, const Layer& layer) const {
  double x = 0;
  double y = 0;
  at(picture, layer, x, y);
  const double d = layer.option("d") ? number(layer, *layer.option("d")) : std::min(picture.width, picture.height);
  setColour(cr, colour(layer, argument(layer, 0)));
  cairo_arc(cr, x, y, d / 2, 0, 2 * M_PI);
  cairo_fill(cr);
}

void PictureMaker::ring(cairo_t* cr, const Picture& picture, const Layer& layer) const {
  double x = 0;
  double y = 0;
  at(picture, layer, x, y);
  const double width = number(layer, argument(layer, 1));
  const double d = layer.option("d") ? number(layer, *layer.option("d")) : std::min(picture.width, picture.height);
  setColour(cr, colour(layer, argument(layer, 0)));
  cairo_set_line_width(cr, width);
  // The line straddles its radius, so d = 20 with a width of 4 uses radius 8 and covers 6 to 10
  // from the centre.
  cairo_arc(cr, x, y, (d - width) / 2, 0, 2 * M_PI);
  cairo_stroke(cr);
}

void PictureMaker::corners(cairo_t* cr, const Picture& picture, const Layer& layer) const {
  const double length = number(layer, argument(layer, 1));
  const double width = number(layer, argument(layer, 2));
  setColour(cr, colour(layer, argument(layer, 0)));
  const double w = picture.width;
  const double h = picture.height;
  // Each entry is a corner and the directions leading inward from it. At the top right of a
  // picture 100 wide, length 20 and width 3 give a bar over x 80 to 100 and y 0 to 3, and one over
  // x 97 to 100 and y 0 to 20.
  for (auto [x, y, dx, dy] : {std::array<double, 4>{0, 0, 1, 1}, {w, 0, -1, 1}, {0, h, 1, -1}, {w, h, -1, -1}}) {
    cairo_rectangle(cr, dx > 0 ? x : x - length, dy > 0 ? y : y - width, length, width);
    cairo_rectangle(cr, dx > 0 ? x : x - width, dy > 0 ? y : y - length, width, length);
  }
  // One fill for all the bars paints the square where two overlap only once, so a translucent
  // colour is not doubled there.
  cairo_fill(cr);
}

// Paints two parts in one colour, varying only alpha: a soft haze over the picture, then a thin
// line that is strongest in the middle and clear at both ends.
void PictureMaker::glow(cairo_t* cr, const Picture& picture, const Layer& layer) const {
  const Colour c = colour(layer, argument(layer, 0));
  const double w = picture.width;
  const double h = picture.height;
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  // Turns the unit circle into an ellipse touching all four edges, so a wide picture gets a wide
  // haze.
  cairo_scale(cr, w / 2, h / 2);
  cairo_pattern_t* haze = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(haze, 0, c.red, c.green, c.blue, 0.55 * c.alpha);
  cairo_pattern_add_color_stop_rgba(haze, 0.35, c.red, c.green, c.blue, 0.2 * c.alpha);
  cairo_pattern_add_color_stop_rgba(haze, 1, c.red, c.green, c.blue, 0);
  cairo_set_source(cr, haze);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(haze);
  // The line below is placed in picture coordinates, so the centred, stretched ones must be gone
  // first.
  cairo_restore(cr);
  cairo_pattern_t* core = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgba(core, 0, c.red, c.green, c.blue, 0);
  cairo_pattern_add_color_stop_rgba(core, 0.5, c.red, c.green, c.blue, c.alpha);
  cairo_pattern_add_color_stop_rgba(core, 1, c.red, c.green, c.blue, 0);
  cairo_set_source(cr, core);
  // Centred on the middle: at height 40 it runs from 19.25 to 20.75.
  cairo_rectangle(cr, 0, h / 2 - 0.75, w, 1.5);
  cairo_fill(cr);
  cairo_pattern_destroy(core);
}

void PictureMaker::stripes(cairo_t* cr, const Picture& picture, const Layer& layer) const {
  const Colour first = colour(layer, argument(layer, 0));
  const Colour second = colour(layer, argument(layer, 1));
  const double band = number(layer, argument(layer, 2));
  constexpr double kStripe = 14;
  constexpr double kGap = 6;
  const double top = picture.height - band;
  cairo_rectangle(cr, 0, top, picture.width, band);
  // Cuts off the stripes that start or end beyond the picture's sides; the clip lasts until
  // write() restores the state.
  cairo_clip(cr);
  int index = 0;
  // Each stripe's top edge lies `band` to the right of its bottom edge, a 45 degree slant, so
  // starting at -band fills the left corner. With a band of 20 the first stripe spans 0 to 14 at
  // the top and -20 to -6 at the bottom, and the next begins 20 further on.
  for (double x = -band; x < picture.width + band; x += kStripe + kGap, ++index) {
    setColour(cr, index % 2 == 0 ? first : second);
    cairo_move_to(cr, x + band, top);
    cairo_line_to(cr, x + band + kStripe, top);
    cairo_line_to(cr, x + kStripe, picture.height);
    cairo_line_to(cr, x, picture.height);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

// --- Glyphs and text ----------------------------------------------------------------------

void PictureMaker::showText(cairo_t* cr, const Layer& layer, const std::string& text, const std::string& family,
                            double size, bool bold, double x, double y, double fitWidth, double fitHeight) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  cairo_font_options_t* options = cairo_font_options_create();
  // Without hinting, outlines and advances are not snapped to the pixel grid, so measured sizes
  // stay valid when scaled.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, family.c_str());
  // An absolute size is in the drawing's own units, not in points converted by a font resolution.
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text.c_str(), -1);

  // A missing font falls back to another silently: say so instead of drawing a wrong picture.
  PangoLayoutIter* runs = pango_layout_get_iter(layout);
  // Checks the font of the first run only; empty text has no run and passes unchecked.
  if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(runs)) {
    PangoFontDescription* used = pango_font_describe(run->item->analysis.font);
    const std::string usedFamily = pango_font_description_get_family(used);
    pango_font_description_free(used);
    if (usedFamily != family) {
      // fail() throws, and these plain handles have no owner to free them, so they are released
      // first.
      pango_layout_iter_free(runs);
      g_object_unref(layout);
      fail(layer, "the font \"" + family + "\" is not installed (got \"" + usedFamily + "\")");
    }
  }
  pango_layout_iter_free(runs);

  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_extents(layout, &ink, &logical);
  // Fitting measures the visible ink, so empty margins around a glyph do not shrink it or push it
  // off centre. Ordinary text uses the logical box, so its height does not depend on which letters
  // occur.
  const PangoRectangle& measured = fitWidth > 0 ? ink : logical;
  const double width = measured.width / double(PANGO_SCALE);
  const double height = measured.height / double(PANGO_SCALE);
  // The smaller ratio keeps the proportions: ink of 80 x 40 in a 24 x 24 box takes min(0.3, 0.6)
  // and becomes 24 x 12. Ink without extent keeps 1, which avoids dividing by zero.
  const double factor = fitWidth > 0 && width > 0 && height > 0 ? std::min(fitWidth / width, fitHeight / height) : 1.0;
  // Moves to the top left of the centred result, scales, then offsets by the measured box's own
  // origin. The transform stays changed on return, so a caller that draws again must save and
  // restore around the call.
  cairo_translate(cr, x - width * factor / 2, y - height * factor / 2);
  cairo_scale(cr, factor, factor);
  cairo_move_to(cr, -measured.x / double(PANGO_SCALE), -measured.y / double(PANGO_SCALE));
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

void PictureMaker::glyph(cairo_t* cr, const Picture& picture, const Layer& layer) const {
  double x = 0;
  double y = 0;
  at(picture, layer, x, y);
  double width = picture.width;
  double height = picture.height;
  // `size` wins over `box` when both are given; with neither, the glyph is fitted to the whole
  // picture.
  if (auto size = layer.option("size")) {
    width = height = number(layer, *size);
  } else if (auto box = layer.option("box")) {
    auto v = numbers(layer, *box, 'x', 2);
    width = v[0];
    height = v[1];
  }
  setColour(cr, colour(layer, argument(layer, 1)));
  showText(cr, layer, glyphs_.text(argument(layer, 0)), kIconFamily, kGlyphLayoutSize, false, x, y, width, height);
}

// Passes no fit size, so the text keeps the size asked for even where it is wider than the
// picture. Any weight other than "bold" draws as normal.
void PictureMaker::text(cairo_t* cr, const Picture& picture, const Layer& layer) const {
  double x = 0;
  double y = 0;
  at(picture, layer, x, y);
  setColour(cr, colour(layer, argument(layer, 1)));
  showText(cr, layer, argument(layer, 0), kTextFamily, number(layer, argument(layer, 2)),
           layer.option("weight") == std::optional<std::string>("bold"), x, y);
}

void PictureMaker::steps(cairo_t* cr, const Picture& picture, const Layer& layer) const {
  const double current = number(layer, argument(layer, 0));
  std::vector<std::string> captions;
  std::stringstream list(argument(layer, 1));
  for (std::string caption; std::getline(list, caption, '|');) captions.push_back(caption);
  const Colour active = colour(layer, argument(layer, 2));
  const Colour idle = colour(layer, argument(layer, 3));
  const double count = static_cast<double>(captions.size());
  const double radius = std::min(10.0, picture.height * 0.18);
  const double markY = picture.height * 0.36;
  const double captionY = picture.height * 0.76;
  // Centres one step in each of `count` equal columns: a width of 300 with three captions gives
  // 50, 150 and 250.
  auto centreX = [&](double i) { return picture.width * (2 * i + 1) / (2 * count); };
  // Comparing i + 1 avoids an unsigned wrap when there are no captions.
  for (std::size_t i = 0; i + 1 < captions.size(); ++i) {
    // Leaves 6 clear beside each disc: with radius 9 and centres at 50 and 150, the connector runs
    // from 65 to 135.
    const double from = centreX(static_cast<double>(i)) + radius + 6;
    const double to = centreX(static_cast<double>(i + 1)) - radius - 6;
    // Connector i leads to step i + 2 counted from 1 and is active once that step is reached. With
    // a current step of 2, the first connector is active and the second idle.
    setColour(cr, static_cast<double>(i) + 2 <= current ? active : idle);
    cairo_rectangle(cr, from, markY - 0.75, to - from, 1.5);
    cairo_fill(cr);
  }
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const double x = centreX(static_cast<double>(i));
    const bool reached = static_cast<double>(i) + 1 <= current;
    // Reached steps share the active colour, but only the current one has a bold caption.
    const bool here = static_cast<double>(i) + 1 == current;
    setColour(cr, reached ? active : idle);
    cairo_arc(cr, x, markY, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    // showText() leaves the transform moved, which would misplace the caption and every later
    // step.
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    showText(cr, layer, std::to_string(i + 1), kTextFamily, radius * 1.3, true, x, markY);
    cairo_restore(cr);
    cairo_save(cr);
    setColour(cr, reached ? active : idle);
    showText(cr, layer, captions[i], kTextFamily, 12, here, x, captionY);
    cairo_restore(cr);
  }
}

}  // namespace pictures
