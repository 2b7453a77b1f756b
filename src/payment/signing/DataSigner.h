#pragma once
// Signs a text for a payment service.
#include <optional>
#include <string>

namespace lz {

class DataSigner {
 public:
  virtual ~DataSigner() = default;
  virtual std::string algorithmName() const = 0;
  // The signature, or nothing when the text cannot be signed.
  virtual std::optional<std::string> signString(const std::string& text) const = 0;
};

}  // namespace lz
