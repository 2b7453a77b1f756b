/*
 * Checks the system's interface list and the replaceable source behind it. That source is shared
 * by the whole process, so each test calls reset() to drop what another may have set.
 */
#include "kit/net/NetworkInterfaces.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kit::NetworkInterfaces;

TEST(NetworkInterfacesTest, TheSystemListHasTheLoopbackAddress) {
  NetworkInterfaces::reset();
  const auto entries = NetworkInterfaces::list();
  const bool loopback = std::any_of(entries.begin(), entries.end(), [](const NetworkInterfaces::Entry& entry) {
    return entry.family == NetworkInterfaces::Family::IPv4 && entry.address == "127.0.0.1" && entry.loopback &&
           entry.up;
  });
  EXPECT_TRUE(loopback);
}

TEST(NetworkInterfacesTest, TestsCanReplaceTheList) {
  const std::vector<NetworkInterfaces::Entry> replaced = {
      {"en0", NetworkInterfaces::Family::IPv4, "10.0.0.7", true, false},
  };
  NetworkInterfaces::setSource([replaced] { return replaced; });
  EXPECT_EQ(NetworkInterfaces::list(), replaced);
  // The replacement would otherwise outlive this test and be what a later list() answers.
  NetworkInterfaces::reset();
  EXPECT_NE(NetworkInterfaces::list(), replaced);
}

}  // namespace
