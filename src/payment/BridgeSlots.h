#pragma once
// The named values a payment bridge keeps for the life of the process: texts (ids, keys)
// and at most one pending pay completion per name.
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace lz {

class BridgeSlots {
 public:
  // Told once whether a payment went through.
  using PayCompletion = std::function<void(bool)>;
  using Value = std::variant<std::monostate, std::string, PayCompletion>;

  void save(const std::string& key, Value value);
  // The value kept under `key`; empty (std::monostate) when there is none.
  Value read(const std::string& key) const;
  // The text under `key`; "" when there is none or it is no text.
  std::string text(const std::string& key) const;
  // Takes the completion under `key` out of its slot; empty when there is none.
  PayCompletion takeCompletion(const std::string& key);
  bool hasCompletion(const std::string& key) const;
  void clear() { values_.clear(); }

 private:
  std::map<std::string, Value> values_;
};

}  // namespace lz
