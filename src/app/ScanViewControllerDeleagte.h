#pragma once
// What the code scanner hands back: the code read and the tag its caller set (absent when
// none was set), so that one delegate can tell its scan buttons apart.
#include <optional>
#include <string>

namespace lz {

class ScanViewControllerDeleagte {
 public:
  virtual ~ScanViewControllerDeleagte() = default;
  virtual void scanResult(const std::string& result, const std::optional<std::string>& tag) = 0;
  // Whether this delegate takes results; the scanner of one that does not stays open with
  // its capture stopped after a read.
  virtual bool respondsToScanResult() const { return true; }
};

}  // namespace lz
