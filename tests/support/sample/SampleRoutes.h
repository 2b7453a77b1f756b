#pragma once
// The sample server's table of endpoints: method, path under the API base address, whether
// it needs a session, and the desk's handler. Desks add their rows; the server serves them.
#include "SampleExchange.h"

#include <functional>
#include <string>
#include <vector>

namespace lz::test {

class SampleRoutes {
 public:
  using Handler = std::function<kit::Json(SampleExchange&)>;

  struct Route {
    std::string method;
    std::string path;  // "login", "cart/add", ...
    bool needsSession = true;
    Handler handler;
  };

  // A route for the logged-in agent: without a valid token the server refuses it.
  void add(const std::string& method, const std::string& path, Handler handler) {
    routes_.push_back({method, path, true, std::move(handler)});
  }
  // A route anyone may call (login, registration, password recovery).
  void addOpen(const std::string& method, const std::string& path, Handler handler) {
    routes_.push_back({method, path, false, std::move(handler)});
  }

  const std::vector<Route>& all() const { return routes_; }

 private:
  std::vector<Route> routes_;
};

}  // namespace lz::test
