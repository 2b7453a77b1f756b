#pragma once
// Draws one picture of the manifest with Cairo and Pango and writes it as PNG. The kinds of
// layer, each over the whole picture unless its options place it:
//
//   fill COLOUR [radius=R] [rect=X,Y,W,H]          a (rounded) rectangle
//   stroke COLOUR WIDTH [radius=R] [rect=...]      its outline, inside the rectangle
//   vgradient TOP BOTTOM [radius=R] [rect=...]     a top-to-bottom gradient
//   circle COLOUR [d=D] [at=X,Y]                   a disc (the picture's smaller side across)
//   ring COLOUR WIDTH [d=D] [at=X,Y]               a circle's outline, inside the disc
//   glyph NAME COLOUR [size=S | box=WxH] [at=X,Y]  an icon-font glyph, its ink fitted to the box
//   text "TEXT" COLOUR SIZE [weight=bold] [at=X,Y] a line of text centred on the point
//   corners COLOUR LENGTH WIDTH                    the four corner marks of a viewfinder
//   glow COLOUR                                    a bright line across the middle, fading out
//   stripes COLOUR COLOUR HEIGHT                   slanted stripes along the bottom edge
//   steps CURRENT "A|B|..." ACTIVE IDLE            numbered steps with captions, up to CURRENT
//
// Colours are #RRGGBB or #RRGGBBAA; numbers are points.
#include "GlyphTable.h"
#include "PictureManifest.h"

#include <string>

typedef struct _cairo cairo_t;

namespace pictures {

class PictureMaker {
 public:
  PictureMaker(const GlyphTable& glyphs, double scale);

  // Throws std::runtime_error naming the picture's line for a fault in a layer, a glyph the
  // icon font lacks, or a file that cannot be written.
  void write(const Picture& picture, const std::string& path) const;

 private:
  struct Box {
    double x, y, width, height;
  };
  struct Colour {
    double red, green, blue, alpha;
  };

  void draw(cairo_t* cr, const Picture& picture, const Layer& layer) const;
  void fill(cairo_t* cr, const Picture& picture, const Layer& layer) const;
  void stroke(cairo_t* cr, const Picture& picture, const Layer& layer) const;
  void verticalGradient(cairo_t* cr, const Picture& picture, const Layer& layer) const;
  void circle(cairo_t* cr, const Picture& picture, const Layer& layer) const;
  void ring(cairo_t* cr, const Picture& picture, const Layer& layer) const;
  void glyph(cairo_t* cr, const Picture& picture, const Layer& layer) const;
  void text(cairo_t* cr, const Picture& picture, const Layer& layer) const;
  void corners(cairo_t* cr, const Picture& picture, const Layer& layer) const;
  void glow(cairo_t* cr, const Picture& picture, const Layer& layer) const;
  void stripes(cairo_t* cr, const Picture& picture, const Layer& layer) const;
  void steps(cairo_t* cr, const Picture& picture, const Layer& layer) const;

  static Colour colour(const Layer& layer, const std::string& text);
  static double number(const Layer& layer, const std::string& text);
  static const std::string& argument(const Layer& layer, std::size_t index);
  static Box rect(const Picture& picture, const Layer& layer);
  static void at(const Picture& picture, const Layer& layer, double& x, double& y);
  static void roundedRect(cairo_t* cr, const Box& box, double radius);
  static void setColour(cairo_t* cr, const Colour& c);
  // Lays `text` out in `family` at `size` and draws it centred on (x, y); with `fit`, its
  // ink is scaled to fit a box of fitWidth x fitHeight instead.
  static void showText(cairo_t* cr, const Layer& layer, const std::string& text, const std::string& family, double size,
                       bool bold, double x, double y, double fitWidth = 0, double fitHeight = 0);

  const GlyphTable& glyphs_;
  double scale_;
};

}  // namespace pictures
