#pragma once
// A contact sheet: pictures shrunk to one width, in rows of a few, each with its name under
// it, drawn as one picture on a light grey ground. Only the shrunk copies are kept, so a
// sheet of many full-size screen pictures holds little memory.
//
//   kit::ContactSheet sheet(250, 5);           // 250 points wide, five to a row
//   sheet.add("LoginViewController", renderer.render(window));
//   sheet.render().writePng("account.png");
#include "kit/render/Canvas.h"
#include "kit/ui/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class TextPainter;

class ContactSheet {
 public:
  static constexpr double kGap = 16;
  static constexpr double kCaptionHeight = 26;
  static constexpr double kCaptionFontSize = 13;
  static constexpr Color kGround = Color::rgb(232, 232, 232);
  static constexpr Color kFrame = Color::rgb(190, 190, 190);
  static constexpr Color kCaptionColor = Color::rgb(51, 51, 51);

  // `thumbnailWidth` in points of the sheet; `scale` its pixels per point. At least one
  // column.
  ContactSheet(double thumbnailWidth, int columns, double scale = 1);
  ~ContactSheet();
  ContactSheet(const ContactSheet&) = delete;
  ContactSheet& operator=(const ContactSheet&) = delete;

  // Keeps a copy of `picture` shrunk to the thumbnail width (its height in proportion).
  void add(std::string name, const Canvas& picture);
  std::size_t count() const { return entries_.size(); }

  // Every picture in the order added, rows filled from the left, each row as tall as its
  // tallest picture; a name too long for its picture is cut with an ellipsis. An empty sheet
  // is a small square of ground.
  Canvas render();

 private:
  struct Entry {
    std::string name;
    Canvas thumbnail;
  };

  double thumbnailWidth_;
  int columns_;
  double scale_;
  std::vector<Entry> entries_;
  std::unique_ptr<TextPainter> text_;
};

}  // namespace kit
