// Shared main of every test executable: quiet info logging, then GoogleTest.
#include <gtest/gtest.h>

#include "engine/core/log.h"

int main(int argc, char** argv) {
  bloom::log::SetQuietInfo(true);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
