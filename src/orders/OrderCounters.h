#pragma once
// The order counters the server reports ("all", "cancel", ... "agent") and the session-store
// keys that keep them: allNum ... for the agent's own orders, childAllNum ... for its
// subordinates' orders. Whoever copies counters into the session (the two order lists, the
// order confirmation's profile refresh, the profile tab) goes through this one table, and the
// order lists' badges read them back through it.
#include "app/records/SessionStore.h"
#include "kit/foundation/Json.h"

#include <string_view>
#include <vector>

namespace lz {

class OrderCounters {
 public:
  // Whose orders: the agent's own, or its subordinates' ("child" keys).
  enum class Side { Own, Child };
  // The profile reply has no "all" counter, so its copy leaves allNum and childAllNum alone.
  enum class Scope { AllNine, WithoutAll };

  using Getter = SessionStore::Value (SessionStore::*)() const;
  using Setter = void (SessionStore::*)(const SessionStore::Value&);

  struct Counter {
    std::string_view replyKey;       // "not_payment"
    std::string_view ownKey;         // "notPaymentNum"
    std::string_view childKey;       // "childNotPaymentNum"
    Getter own, child;
    Setter setOwn, setChild;
  };

  // The nine counters, in the order they are written.
  static const std::vector<Counter>& table();

  // Writes each counter of `counters` (an object keyed by the reply keys) into the session as
  // the reply gives it, number or text. A counter the object lacks (or holds as null) is
  // removed from the session, as writing nothing does.
  static void copyIntoSession(const kit::Json& counters, Side side, Scope scope = Scope::AllNine);

  // The integer value of the stored counter named by its reply key (0 when absent or unknown).
  static long long stored(std::string_view replyKey, Side side);
};

}  // namespace lz
