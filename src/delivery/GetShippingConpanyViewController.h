#pragma once
// "快递公司": the courier companies, for the new-template screen. A refusal shows the
// server's message; its "result" is listed all the same when it is a list.
#include "delivery/GetShippingConpanyViewControllerDelegate.h"
#include "delivery/OptionPickerViewController.h"

#include <memory>

namespace lz {

class GetShippingConpanyViewController : public OptionPickerViewController {
 public:
  std::shared_ptr<GetShippingConpanyViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GetShippingConpanyViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  void loadData() override;

 protected:
  std::string pickerTitle() const override { return "快递公司"; }
  std::string rowKey() const override { return "express_name"; }
  bool report(const kit::Json& row) override;

 private:
  std::weak_ptr<GetShippingConpanyViewControllerDelegate> delegate_;
};

}  // namespace lz
