#pragma once
// The list of the app's pictures, read from a small text file. One picture a line:
//
//   NAME  WxH  LAYER [+ LAYER ...]
//
// NAME is the name the app asks for, WxH the size in points, and each LAYER a kind followed
// by its arguments and key=value options, drawn in order. A line that starts with white
// space goes on with the picture above; a line whose first mark is "#" is a comment;
// "quoted text" is one argument; `@NAME = VALUE` on a line of its own lets later lines say
// @NAME for VALUE (the app's colours are named so). PictureMaker says what each kind draws.
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pictures {

struct Layer {
  std::string kind;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> options;
  int line = 0;

  std::optional<std::string> option(const std::string& key) const;
};

struct Picture {
  std::string name;
  double width = 0;
  double height = 0;
  std::vector<Layer> layers;
  int line = 0;
};

class PictureManifest {
 public:
  // Throws std::runtime_error naming the line of the first fault.
  static std::vector<Picture> read(std::istream& input);

 private:
  static std::vector<std::string> split(const std::string& text, int line);
  static Picture parse(const std::vector<std::string>& tokens, int line);
};

}  // namespace pictures
