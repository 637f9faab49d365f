// The test program's entry on POSIX hosts, where the stand-in is the COM runtime itself.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
