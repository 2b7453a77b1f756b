#pragma once
// What the camera view tells its owner: the text of a code it read, and taps on its back
// and photo buttons.
#include <string>

namespace lz {

class QRCodeReaderViewDelegate {
 public:
  virtual ~QRCodeReaderViewDelegate() = default;
  virtual void readerScanResult(const std::string& result) = 0;
  virtual void backButtonClick() = 0;
  virtual void photographButtonClick() = 0;
};

}  // namespace lz
