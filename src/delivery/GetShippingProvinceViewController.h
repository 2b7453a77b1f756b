#pragma once
// "省份列表": the provinces of the region tree, for the new-template screen. A refusal shows
// the server's message and lists nothing.
#include "delivery/GetShippingProvinceViewControllerDelegate.h"
#include "delivery/OptionPickerViewController.h"

#include <memory>

namespace lz {

class GetShippingProvinceViewController : public OptionPickerViewController {
 public:
  std::shared_ptr<GetShippingProvinceViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GetShippingProvinceViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  void loadData() override;

 protected:
  std::string pickerTitle() const override { return "省份列表"; }
  std::string rowKey() const override { return "name"; }
  bool report(const kit::Json& row) override;

 private:
  std::weak_ptr<GetShippingProvinceViewControllerDelegate> delegate_;
};

}  // namespace lz
