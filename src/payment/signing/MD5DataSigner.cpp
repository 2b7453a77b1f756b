#include "payment/signing/MD5DataSigner.h"

namespace lz {

std::optional<std::string> MD5DataSigner::signString(const std::string&) const { return std::string(); }

}  // namespace lz
