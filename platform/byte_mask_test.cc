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

// Each byte value sought among bytes of every value, the ones around it above all: a match is the
// byte itself and nothing that differs from it by a bit or a carry.
TEST(ByteMask, MarksEachByteThatIsTheOneSought) {
  std::array<unsigned char, 16> bytes;
  for (unsigned sought = 0; sought < 256; ++sought) {
    for (unsigned start = 0; start < 256; start += 15) {
      unsigned expected = 0;
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<unsigned char>(i % 3 == 0 ? sought : sought + start + i);
        expected |= static_cast<unsigned>(bytes[i] == sought) << i;
      }
      EXPECT_EQ(MarksOf16(bytes.data(), static_cast<unsigned char>(sought)), expected)
          << sought << " " << start;
    }
  }
}

}  // namespace
}  // namespace corvane
