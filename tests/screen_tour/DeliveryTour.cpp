// Group 7: addresses and freight templates. The address list, an address with its change
// form, a new address with the region picker, the freight templates and a new template with
// its courier and province lists.
#include "ScreenTour.h"
#include "delivery/AddCongsigneeAddressViewController.h"
#include "delivery/AddShipModelViewController.h"
#include "delivery/AddressViewController.h"
#include "delivery/ChangeAddressViewController.h"
#include "delivery/CongsigneeAddressViewController.h"
#include "delivery/GetShippingConpanyViewController.h"
#include "delivery/GetShippingModelViewController.h"
#include "delivery/GetShippingProvinceViewController.h"
#include "delivery/congsigneeAddressView.h"

namespace lz::test {
namespace {

using DeliveryTour = ScreenTour;

// Walks the address screens first and the freight templates after them. Each tap that opens or
// closes a screen is settled before the next step, so that the following capture or tap meets the
// new screen.
TEST_F(DeliveryTour, AddressesAndFreightTemplates) {
  startGroup("7-delivery");
  logIn(SampleSeed::kMainAgent);
  openProfileRow("收货地址");
  capture<AddressViewController>();
  ASSERT_TRUE(driver_.tap("李娜（仓库）"));
  settle();
  capture<CongsigneeAddressViewController>();
  ASSERT_TRUE(driver_.tapRightBarItem());  // "修改"
  settle();
  capture<ChangeAddressViewController>();
  // Two steps back: from the change form to the address, then from the address to the list that
  // has the "新增地址" button.
  ASSERT_TRUE(driver_.tapBack());
  settle();
  ASSERT_TRUE(driver_.tapBack());
  settle();
  ASSERT_TRUE(driver_.tap("新增地址"));
  settle();
  // Kept because the fields and the region label are reached through the screen itself.
  auto added = driver_.topScreenAs<AddCongsigneeAddressViewController>();
  ASSERT_TRUE(added);
  driver_.type(added->congsigneeView()->nameTF(), "李娜（门店）");
  driver_.type(added->congsigneeView()->phoneTF(), "13800000002");
  endTyping();
  capture<AddCongsigneeAddressViewController>();
  // The region picker appears on the same screen, so the next capture names the same class and
  // tells the pictures apart by "地区".
  ASSERT_TRUE(driver_.tap(added->congsigneeView()->addressLabel()));
  settle();
  capture<AddCongsigneeAddressViewController>("地区");

  openProfileRow("运费模板");
  capture<GetShippingModelViewController>();
  ASSERT_TRUE(driver_.tapRightBarItem());
  settle();
  // The same form is used again after the courier list is closed, so this pointer serves for both
  // the courier and the province row.
  auto model = driver_.topScreenAs<AddShipModelViewController>();
  ASSERT_TRUE(model);
  capture<AddShipModelViewController>();
  ASSERT_TRUE(driver_.tap(model->expressNameView()));
  settle();
  capture<GetShippingConpanyViewController>();
  ASSERT_TRUE(driver_.tapBack());
  settle();
  ASSERT_TRUE(driver_.tap(model->provinceNameView()));
  settle();
  capture<GetShippingProvinceViewController>();
}

}  // namespace
}  // namespace lz::test
