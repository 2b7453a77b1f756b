#pragma once
// A signer of the "MD5" kind that signs nothing: every signature is the empty text.
#include "payment/signing/DataSigner.h"

namespace lz {

class MD5DataSigner : public DataSigner {
 public:
  std::string algorithmName() const override { return "MD5"; }
  std::optional<std::string> signString(const std::string& text) const override;
};

}  // namespace lz
