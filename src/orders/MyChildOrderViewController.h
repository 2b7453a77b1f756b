#pragma once
// The subordinates' orders ("我的下级订单"), pushed with nothing set (the first tab) or with a
// status code and the index of its tab.
// For now a titled screen; its own features come with its subsystem.
#include "screen/BaseViewController.h"

#include <string>

namespace lz {

class MyChildOrderViewController : public BaseViewController {
 public:
  void viewDidLoad() override;

  const std::string& status() const { return status_; }
  void setStatus(std::string status) { status_ = std::move(status); }
  long selectCount() const { return selectCount_; }
  void setSelectCount(long selectCount) { selectCount_ = selectCount; }

 private:
  std::string status_;
  long selectCount_ = 0;
};

}  // namespace lz
