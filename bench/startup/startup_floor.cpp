// The floor for the program's start-up: the least a Cairo/Pango program does to put a line of
// text into a PNG the size of the app's screenshot (375 x 667 points at scale 2). The start-up
// benchmark compares `lanzhi --screenshot` with it.
//
//   startup_floor OUT.png
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup_floor OUT.png\n");
    return 2;
  }
  constexpr int kWidth = 750;
  constexpr int kHeight = 1334;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Sans 32");
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, "岚芷云集", -1);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, 40, 600);
  pango_cairo_show_layout(cr, layout);

  const bool written = cairo_surface_write_to_png(surface, argv[1]) == CAIRO_STATUS_SUCCESS;
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return written ? 0 : 1;
}
