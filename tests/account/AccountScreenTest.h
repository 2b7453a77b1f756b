#pragma once
// The account screens' tests use the common screen-test fixture.
#include "support/ScreenTest.h"

namespace lz::test {

using AccountScreenTest = ScreenTest;

}  // namespace lz::test
