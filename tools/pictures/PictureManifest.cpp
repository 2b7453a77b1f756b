/*
 * Turns the manifest text into a list of pictures, each with its layers. read() goes line by line,
 * drops blanks and comments, replaces @ names by their definitions and gathers the words of a
 * picture with those of its indented continuation lines. When the next picture or the end of input
 * comes, parse() turns the gathered words into one picture. Faults throw with a line number.
 */
#include "PictureManifest.h"

#include <cctype>
#include <set>
#include <stdexcept>

namespace pictures {

namespace {

[[noreturn]] void fail(int line, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

bool startsWithSpace(const std::string& text) {
  return !text.empty() && std::isspace(static_cast<unsigned char>(text.front()));
}

bool blank(const std::string& text) {
  for (char c : text) {
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

double number(const std::string& text, int line) {
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // The whole text must be used, so "24pt" fails. Empty text leaves `used` equal to its length of
  // 0 and is caught by the value of 0.
  if (used != text.size() || value <= 0) fail(line, "not a size: " + text);
  return value;
}

}  // namespace

std::optional<std::string> Layer::option(const std::string& key) const {
  auto it = options.find(key);
  if (it == options.end()) return std::nullopt;
  return it->second;
}

// Quoted text stays one token and keeps its quotes, which lets parse() tell it from a plain word.
// A quote counts only at the start of a token.
std::vector<std::string> PictureManifest::split(const std::string& text, int line) {
  std::vector<std::string> tokens;
  std::size_t at = 0;
  while (at < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[at]))) {
      ++at;
      continue;
    }
    if (text[at] == '"') {
      const std::size_t end = text.find('"', at + 1);
      if (end == std::string::npos) fail(line, "unclosed quote");
      tokens.push_back(text.substr(at, end - at + 1));
      at = end + 1;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    tokens.push_back(text.substr(at, end - at));
    at = end;
  }
  return tokens;
}

Picture PictureManifest::parse(const std::vector<std::string>& tokens, int line) {
  if (tokens.size() < 3) fail(line, "a picture needs a name, a size and a layer");
  Picture picture;
  picture.name = tokens[0];
  picture.line = line;
  const std::string& size = tokens[1];
  const std::size_t x = size.find('x');
  if (x == std::string::npos) fail(line, "size is not WxH: " + size);
  picture.width = number(size.substr(0, x), line);
  picture.height = number(size.substr(x + 1), line);

  Layer layer;
  // Stores the layer gathered so far and starts a new one. A missing kind means a "+" stood first,
  // last or next to another.
  auto finish = [&] {
    if (layer.kind.empty()) fail(line, "empty layer in " + picture.name);
    layer.line = line;
    picture.layers.push_back(layer);
    layer = Layer{};
  };
  for (std::size_t i = 2; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    // The order of these tests matters: the first word of a layer is its kind, and quoted text is
    // taken before the search for '=', so "a=b" in quotes stays an argument.
    if (token == "+") {
      finish();
    } else if (layer.kind.empty()) {
      layer.kind = token;
    } else if (token.front() == '"') {
      layer.arguments.push_back(token.substr(1, token.size() - 2));
    } else if (const std::size_t equals = token.find('='); equals != std::string::npos) {
      layer.options[token.substr(0, equals)] = token.substr(equals + 1);
    } else {
      layer.arguments.push_back(token);
    }
  }
  finish();
  return picture;
}

std::vector<Picture> PictureManifest::read(std::istream& input) {
  std::vector<Picture> pictures;
  std::set<std::string> names;
  std::vector<std::string> tokens;
  int startLine = 0;
  auto flush = [&] {
    if (tokens.empty()) return;
    Picture picture = parse(tokens, startLine);
    // Names must be unique in the manifest; the message gives the line where the second picture
    // starts.
    if (!names.insert(picture.name).second) fail(startLine, "second picture named " + picture.name);
    pictures.push_back(std::move(picture));
    tokens.clear();
  };
  std::map<std::string, std::string> defined;
  std::string text;
  int line = 0;
  while (std::getline(input, text)) {
    ++line;
    if (blank(text)) continue;
    const std::size_t first = text.find_first_not_of(" \t");
    // Only a '#' that opens the line makes a comment, so colours further along are kept, but a
    // continuation line cannot begin with one.
    if (text[first] == '#') continue;
    auto words = split(text, line);
    if (words[0].front() == '@') {
      if (words.size() != 3 || words[1] != "=") fail(line, "a definition is @NAME = VALUE");
      // Applies to the lines below; a later definition of the same name replaces it. The picture
      // being gathered stays open across it.
      defined[words[0]] = words[2];
      continue;
    }
    for (auto& word : words) {
      // Only a whole word is replaced, and the stored value is not looked up again.
      if (word.front() != '@') continue;
      auto value = defined.find(word);
      if (value == defined.end()) fail(line, "nothing defined as " + word);
      word = value->second;
    }
    if (startsWithSpace(text)) {
      if (tokens.empty()) fail(line, "continuation without a picture");
      tokens.insert(tokens.end(), words.begin(), words.end());
      continue;
    }
    // The gathered words must be parsed before the new line takes their place.
    flush();
    tokens = std::move(words);
    startLine = line;
  }
  // No further line follows the last picture to close it.
  flush();
  return pictures;
}

}  // namespace pictures
