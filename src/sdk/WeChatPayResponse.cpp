/*
 * Passes code and error text to the base class and keeps only the return key itself.
 */
#include "sdk/WeChatPayResponse.h"

#include <utility>

namespace sdk {

WeChatPayResponse::WeChatPayResponse(int errCode, std::string returnKey, std::string errStr)
    : WeChatResponse(errCode, std::move(errStr)), returnKey_(std::move(returnKey)) {}

WeChatPayResponse::~WeChatPayResponse() = default;

}  // namespace sdk
