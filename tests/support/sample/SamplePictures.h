#pragma once
// The pictures the sample server serves (goods, avatars, bank logos, covers, the letter of
// authorisation): a PNG per name, a square in a colour of the name's own with a lighter
// band across it, so that each reads as a different picture; 160 pixels a side, bank logos
// ("bank-...") 40.
#include "support/TestServer.h"

#include <string>

namespace lz::test {

class SamplePictures {
 public:
  static std::string png(const std::string& name);
  // The picture as a reply ("image/png").
  static TestServer::Reply reply(const std::string& name);
};

}  // namespace lz::test
