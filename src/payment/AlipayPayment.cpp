/*
 * Hands an order string to the Alipay client and turns the dictionary it reports into a success
 * flag with matching data. The completion travels inside the client's callback rather than in a
 * shared slot, so payments keep theirs apart.
 */
#include "payment/AlipayPayment.h"

#include "app/ObjectHelper.h"
#include "kit/foundation/Value.h"
#include "sdk/AlipayClient.h"

#include <algorithm>
#include <utility>

namespace lz {

std::optional<kit::Json> AlipayPayment::successPairs(const kit::Json& result) {
  const kit::Json& pairsValue = kit::field(result, "result");
  // A null "result" text cannot prove success, so the status is not even looked at.
  if (ObjectHelper::isNullString(pairsValue)) return std::nullopt;
  std::string pairsText = kit::value::description(pairsValue);
  // Drops quotes throughout the text, so success="true" becomes success=true and the comparison
  // below needs no quotes.
  pairsText.erase(std::remove(pairsText.begin(), pairsText.end(), '"'), pairsText.end());
  kit::Json pairs = kit::Json::object();
  for (const auto& [key, value] : ObjectHelper::parameterSplit(pairsText)) pairs[key] = value;
  // Both texts must match: status "9000" with success "false" still counts as unpaid.
  const bool paid = kit::value::description(kit::field(pairs, "success")) == "true" &&
                    kit::value::description(kit::field(result, "resultStatus")) == "9000";
  if (!paid) return std::nullopt;
  return pairs;
}

void AlipayPayment::pay(const std::string& orderString, Completion completion) {
  sdk::AlipayClient::shared().payOrder(orderString, kReturnScheme,
                                       [completion = std::move(completion)](const kit::Json& result) {
                                         // Calling an empty std::function would throw, so a
                                         // payment without a listener ends quietly.
                                         if (!completion) return;
                                         if (auto pairs = successPairs(result)) {
                                           completion(*pairs, true);
                                         } else {
                                           completion(result, false);
                                         }
                                       });
}

}  // namespace lz
