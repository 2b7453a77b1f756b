/*
 * Declares the screen that collects a new shipping-fee template and acts as delegate of the two
 * pickers it opens. A tap on a row pushes a picker, whose answer comes back through one of the
 * select overrides and fills an id and a label. The save action then combines the two ids with the
 * text of the four input fields. The views are created by their accessors on first use and kept in
 * the members.
 */
#pragma once
// "新增运费模板": a courier and a province picked from their lists, the first weight and its
// price, the added weight and its price as typed. A new template is never the default ("0");
// one save at a time, and a saved template closes the screen.
#include "delivery/GetShippingConpanyViewControllerDelegate.h"
#include "delivery/GetShippingProvinceViewControllerDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/TextField.h"
#include "screen/BaseViewController.h"
#include "screen/InFlightGuard.h"

#include <memory>
#include <optional>
#include <string>

namespace lz {

class AddShipModelViewController : public BaseViewController,
                                   public GetShippingConpanyViewControllerDelegate,
                                   public GetShippingProvinceViewControllerDelegate {
 public:
  // With None the root view does not reach under the navigation bar, so the first row can start at
  // its very top without being covered.
  kit::RectEdge edgesForExtendedLayout() const override { return kit::RectEdge::None; }

  // Each view accessor creates its view on the first call and returns a reference to the member,
  // so copy the pointer if it has to outlive this controller.
  const std::shared_ptr<kit::View>& expressNameView();
  const std::shared_ptr<kit::Label>& expressNameLabel();
  const std::shared_ptr<kit::View>& provinceNameView();
  const std::shared_ptr<kit::Label>& provinceNameLabel();
  const std::shared_ptr<kit::TextField>& firstWeightTextField();
  const std::shared_ptr<kit::Label>& firstWeightNameLabel();
  const std::shared_ptr<kit::View>& line1View();
  const std::shared_ptr<kit::TextField>& firstWeightPriceTextField();
  const std::shared_ptr<kit::Label>& firstWeightPriceNameLabel();
  const std::shared_ptr<kit::TextField>& addWeightTextField();
  const std::shared_ptr<kit::Label>& addWeightNameLabel();
  const std::shared_ptr<kit::View>& line2View();
  const std::shared_ptr<kit::TextField>& addWeightPriceTextField();
  const std::shared_ptr<kit::Label>& addWeightPriceNameLabel();
  const std::shared_ptr<kit::Button>& saveButton();

  // The picked courier's and province's ids ("%ld"); nothing until picked.
  const std::optional<std::string>& expressId() const { return expressId_; }
  const std::optional<std::string>& provinceId() const { return provinceId_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void setupConfigureView();
  void layoutPageSubviews();
  // Target of the tap on the courier row; the result arrives later through selectShipping, not as
  // a return value.
  void chooseExpressAction();
  void chooseProvinceAction();
  void saveAction();

  void selectShipping(const kit::Json& company) override;
  void selectShippingProvince(const kit::Json& province) override;

 private:
  std::shared_ptr<kit::View> expressNameView_;
  std::shared_ptr<kit::Label> expressNameLabel_;
  std::shared_ptr<kit::View> provinceNameView_;
  std::shared_ptr<kit::Label> provinceNameLabel_;
  std::shared_ptr<kit::TextField> firstWeightTextField_;
  std::shared_ptr<kit::Label> firstWeightNameLabel_;
  std::shared_ptr<kit::View> line1View_;
  std::shared_ptr<kit::TextField> firstWeightPriceTextField_;
  std::shared_ptr<kit::Label> firstWeightPriceNameLabel_;
  std::shared_ptr<kit::TextField> addWeightTextField_;
  std::shared_ptr<kit::Label> addWeightNameLabel_;
  std::shared_ptr<kit::View> line2View_;
  std::shared_ptr<kit::TextField> addWeightPriceTextField_;
  std::shared_ptr<kit::Label> addWeightPriceNameLabel_;
  std::shared_ptr<kit::Button> saveButton_;
  std::shared_ptr<kit::TapGestureRecognizer> expressTap_;
  std::shared_ptr<kit::TapGestureRecognizer> provinceTap_;
  // Optional so that "not picked yet" differs from any real id. Only the select overrides write
  // these two, and saveAction refuses to go on while one is unset.
  std::optional<std::string> expressId_;
  std::optional<std::string> provinceId_;
  // Handed to the save request, and a member so that successive taps on the button share the same
  // guard.
  InFlightGuard saveGuard_;
};

}  // namespace lz
