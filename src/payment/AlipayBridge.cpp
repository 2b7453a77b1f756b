#include "payment/AlipayBridge.h"

namespace lz {

void AlipayBridge::zqAdd_handleOpenURL(const std::string&) {}

}  // namespace lz
