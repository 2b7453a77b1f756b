/*
 * Pins the telephone and QQ chat addresses that Links builds, with the number percent-encoded so
 * it stays one value.
 */
#include "screen/Links.h"

#include <gtest/gtest.h>

namespace lz {
namespace {

TEST(LinksTest, NumbersFromTheServerCannotChangeTheAddress) {
  EXPECT_EQ(Links::telephone("4008008000"), "tel://4008008000");
  EXPECT_EQ(Links::telephone("400 800&x=1"), "tel://400%20800%26x%3D1");
  EXPECT_EQ(Links::qqChat("123456"), "mqq://im/chat?chat_type=wpa&uin=123456&version=1&src_type=web");
  // Unescaped, the & would start a second chat_type parameter.
  EXPECT_EQ(Links::qqChat("1&chat_type=group"),
            "mqq://im/chat?chat_type=wpa&uin=1%26chat_type%3Dgroup&version=1&src_type=web");
  EXPECT_EQ(Links::qqChat(""), "mqq://im/chat?chat_type=wpa&uin=&version=1&src_type=web");
}

}  // namespace
}  // namespace lz
