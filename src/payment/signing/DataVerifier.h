#pragma once
// Checks a payment service's signature of a text.
#include <string>

namespace lz {

class DataVerifier {
 public:
  virtual ~DataVerifier() = default;
  virtual std::string algorithmName() const = 0;
  virtual bool verifyString(const std::string& text, const std::string& sign) const = 0;
};

}  // namespace lz
