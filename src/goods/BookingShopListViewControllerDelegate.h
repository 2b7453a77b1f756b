#pragma once
// Who hears that the booked goods list was left: the order confirmation, which quotes the
// order again so that its figures follow what was deleted there.
namespace lz {

class BookingShopListViewControllerDelegate {
 public:
  virtual ~BookingShopListViewControllerDelegate() = default;
  virtual void deleteBooking() = 0;
};

}  // namespace lz
