#include "platform/byte_mask.h"

#include <gtest/gtest.h>

#include <array>

namespace corvane {
namespace {

unsigned HighBitsOneByOne(const std::array<unsigned char, 16>& bytes) {
  unsigned bits = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) bits |= (bytes[i] >> 7u) << i;
  return bits;
}

// Every byte's place on its own, and a run of mixed bytes, each beside bytes of every low value.
TEST(ByteMask, GathersTheHighBitOfEachByteInItsPlace) {
  for (std::size_t high = 0; high < 16; ++high) {
    std::array<unsigned char, 16> bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(0x7F - i);
    bytes[high] = 0x80;
    EXPECT_EQ(HighBitsOf16(bytes.data()), 1u << high) << high;
  }
  std::array<unsigned char, 16> bytes;
  for (unsigned seed = 1; seed < 200; ++seed) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<unsigned char>((seed * 37 + i * 101) ^ (seed >> (i % 5)));
    }
    EXPECT_EQ(HighBitsOf16(bytes.data()), HighBitsOneByOne(bytes)) << seed;
  }
}

}  // namespace
}  // namespace corvane
