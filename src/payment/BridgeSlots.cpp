/*
 * A map in which a missing key and an empty value mean the same: save() erases the key for
 * std::monostate or a null completion, so hasCompletion() can go by the held type alone. read()
 * copies the value and leaves it in place, while takeCompletion() empties the slot, so a second
 * take under the same key gets nullptr.
 */
#include "payment/BridgeSlots.h"

#include <utility>

namespace lz {

void BridgeSlots::save(const std::string& key, Value value) {
  if (std::holds_alternative<std::monostate>(value) ||
      (std::holds_alternative<PayCompletion>(value) && !std::get<PayCompletion>(value))) {
    values_.erase(key);
    return;
  }
  values_[key] = std::move(value);
}

BridgeSlots::Value BridgeSlots::read(const std::string& key) const {
  auto found = values_.find(key);
  return found == values_.end() ? Value() : found->second;
}

std::string BridgeSlots::text(const std::string& key) const {
  auto found = values_.find(key);
  if (found == values_.end() || !std::holds_alternative<std::string>(found->second)) return {};
  return std::get<std::string>(found->second);
}

BridgeSlots::PayCompletion BridgeSlots::takeCompletion(const std::string& key) {
  auto found = values_.find(key);
  if (found == values_.end() || !std::holds_alternative<PayCompletion>(found->second)) return nullptr;
  // Moved out before the erase, which destroys the slot that found points to.
  PayCompletion completion = std::move(std::get<PayCompletion>(found->second));
  values_.erase(found);
  return completion;
}

bool BridgeSlots::hasCompletion(const std::string& key) const {
  auto found = values_.find(key);
  return found != values_.end() && std::holds_alternative<PayCompletion>(found->second);
}

}  // namespace lz
