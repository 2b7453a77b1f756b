// The consignee address record of the editing screen reads its keys as the server names them.
#include "delivery/records/AddressModel.h"

#include <gtest/gtest.h>

namespace lz::test {
namespace {

// Ids and the phone number arrive as JSON numbers or as text, and either way the record must hold
// text, so 12 becomes "12" and "7" stays "7".
TEST(AddressModelTest, MapsEveryKeyAsText) {
  // The phone number is larger than a 32-bit integer can hold, so passing it through one would
  // change its digits.
  auto record = kit::mapObject<AddressModel>(kit::Json{{"addr_id", 12},
                                                       {"user_id", "7"},
                                                       {"consignee", "张三"},
                                                       {"address", "文三路1号"},
                                                       {"phone_mob", 13800000000LL},
                                                       {"region_id", "330106"},
                                                       {"region_name", "西湖区"},
                                                       {"is_default", true}});
  ASSERT_TRUE(record);
  EXPECT_EQ(record->addrId, "12");
  EXPECT_EQ(record->userId, "7");
  EXPECT_EQ(record->consignee, "张三");
  EXPECT_EQ(record->address, "文三路1号");
  EXPECT_EQ(record->userPhone, "13800000000");
  EXPECT_EQ(record->commId, "330106");
  EXPECT_EQ(record->commName, "西湖区");
  // A JSON true becomes "1", not "true".
  EXPECT_EQ(record->isDefault, "1");
  // An array in place of the object gives an empty result, not a record with blank fields.
  EXPECT_FALSE(kit::mapObject<AddressModel>(kit::Json::array()));
}

}  // namespace
}  // namespace lz::test
