/*
 * Gathers named form parts in memory in call order, with both file overloads ending in the one
 * that takes a string.
 */
#include "kit/net/MultipartFormData.h"

#include <utility>

namespace kit {

void MultipartFormData::appendField(const std::string& name, const std::string& value) {
  // The empty file name and type make isFile() answer false.
  parts_.push_back(Part{name, {}, {}, value});
}

void MultipartFormData::appendFile(const std::string& name, const std::string& fileName, const std::string& mimeType,
                                   const std::vector<std::uint8_t>& data) {
  appendFile(name, fileName, mimeType, std::string(data.begin(), data.end()));
}

void MultipartFormData::appendFile(const std::string& name, const std::string& fileName, const std::string& mimeType,
                                   std::string data) {
  // With both fileName and mimeType empty, isFile() would report this part as a plain field.
  parts_.push_back(Part{name, fileName, mimeType, std::move(data)});
}

}  // namespace kit
