// The unit suites' main: doubles at a double's precision first, as the
// program's own main sets them (platform/platform.h), then every test.
#include <gtest/gtest.h>

#include "platform/platform.h"

int main(int argc, char** argv) {
  platform::useDoublePrecision();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
