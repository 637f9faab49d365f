#include "platform/byte_mask.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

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

// Counts of every size around the sizes the count works in (sixteen bytes, four of them a round,
// 255 rounds before the lanes are added up), with the last one found anywhere.
TEST(ByteMask, CountsOneByteAndFindsTheLastOfThem) {
  std::vector<unsigned char> bytes;
  for (const std::size_t size : {0, 1, 15, 16, 17, 63, 64, 65, 100, 129, 200, 300, 255 * 64,
                                 255 * 64 + 1, 256 * 64 + 5, 40000}) {
    for (const unsigned every : {1u, 2u, 7u, 1000u, 100000u}) {
      bytes.assign(size, 'x');
      std::size_t expected = 0;
      const unsigned char* last = nullptr;
      for (std::size_t i = 0; i < size; i += every) {
        bytes[i] = '\n';
        ++expected;
        last = bytes.data() + i;
      }
      const ByteCount found = CountByte(bytes.data(), bytes.data() + size, '\n');
      EXPECT_EQ(found.count, expected) << size << " " << every;
      EXPECT_EQ(found.last, last) << size << " " << every;
    }
  }
}

}  // namespace
}  // namespace corvane
