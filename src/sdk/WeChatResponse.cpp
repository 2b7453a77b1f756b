/*
 * Keeps a response's code and text as given, without checking either.
 */
#include "sdk/WeChatResponse.h"

#include <utility>

namespace sdk {

WeChatResponse::WeChatResponse(int errCode, std::string errStr) : errCode_(errCode), errStr_(std::move(errStr)) {}

WeChatResponse::~WeChatResponse() = default;

}  // namespace sdk
