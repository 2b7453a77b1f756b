#pragma once
// What a test asks for with this token is let go once the scope that holds it is left, by
// whatever path (a failed assertion's too): a completion that writes into the scope's locals
// never runs after they are gone. Declared after those locals, it goes before them.
#include <stop_token>

namespace lz::test {

class LetGoOnLeaving {
 public:
  LetGoOnLeaving() = default;
  ~LetGoOnLeaving() { source_.request_stop(); }
  LetGoOnLeaving(const LetGoOnLeaving&) = delete;
  LetGoOnLeaving& operator=(const LetGoOnLeaving&) = delete;

  std::stop_token token() const { return source_.get_token(); }

 private:
  std::stop_source source_;
};

}  // namespace lz::test
