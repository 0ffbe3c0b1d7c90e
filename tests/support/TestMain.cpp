// The main of every test program: the engine's checks are fatal here, whatever the build type, so
// a test that misuses the engine dies instead of carrying on.

#include <gtest/gtest.h>

#include "engine/core/Check.h"

int main(int argc, char** argv) {
  engine::SetChecksFatal(true);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
