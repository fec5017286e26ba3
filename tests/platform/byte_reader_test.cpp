// The bounded byte reader: a read succeeds only when every byte it needs is
// there, and a failed read neither copies nor moves.
#include <gtest/gtest.h>

#include <cstdint>

#include "kit/test_names.h"
#include "platform/byte_reader.h"

namespace vesmar {
namespace {

// Checks the bounded reads over small fixed arrays, and the loads that assemble integers from
// bytes. A read takes a length and a position held by the caller, which advances only on success,
// so reads can follow one another; a load takes just a pointer, and its caller must know the bytes
// are there.
TEST(ReadBounded, CopiesOnlyWhatRemains) {
  const std::uint8_t data[4] = {1, 2, 3, 4};
  std::uint8_t out[4] = {};
  std::size_t position = 1;
  EXPECT_FALSE(ReadBounded(data, 4, out, 4, position));
  EXPECT_EQ(position, 1u);
  EXPECT_EQ(out[0], 0);
  EXPECT_TRUE(ReadBounded(data, 4, out, 3, position));
  EXPECT_EQ(position, 4u);
  EXPECT_EQ(out[2], 4);
  // An empty buffer refuses even a read of zero bytes. The assignment yields position itself, so
  // the call still gets the variable by reference.
  EXPECT_FALSE(ReadBounded(data, 0, out, 0, position = 0));
  EXPECT_FALSE(ReadBounded(nullptr, 4, out, 1, position = 0));
  position = 2;
  // Position plus count would wrap here, 2 + SIZE_MAX giving 1, and pass a plain end check.
  EXPECT_FALSE(ReadBounded(data, 4, out, SIZE_MAX, position));
  EXPECT_EQ(position, 2u);
  position = 5;  // already past the end
  EXPECT_FALSE(ReadBounded(data, 4, out, 0, position));
}

struct IntegerCase {
  std::size_t length;    // of {0x11, 0x22, 0x33, 0x44, 0x55}
  std::size_t position;  // where the read starts
  bool u16ok;
  std::uint16_t u16;
  bool u32ok;
  std::uint32_t u32;
};
class ReadLittleEndian : public testing::TestWithParam<IntegerCase> {};
TEST_P(ReadLittleEndian, ReadsWholeIntegersOnly) {
  const std::uint8_t data[5] = {0x11, 0x22, 0x33, 0x44, 0x55};
  const IntegerCase& k = GetParam();
  std::size_t position = k.position;
  std::uint16_t u16 = 0xAAAA;
  EXPECT_EQ(ReadU16Le(data, k.length, position, u16), k.u16ok);
  EXPECT_EQ(u16, k.u16ok ? k.u16 : 0xAAAA);
  EXPECT_EQ(position, k.position + (k.u16ok ? 2 : 0));
  // The 16-bit read may have moved the position, so the 32-bit read starts again from the case's
  // own.
  position = k.position;
  std::uint32_t u32 = 0xAAAAAAAA;
  EXPECT_EQ(ReadU32Le(data, k.length, position, u32), k.u32ok);
  EXPECT_EQ(u32, k.u32ok ? k.u32 : 0xAAAAAAAA);
  EXPECT_EQ(position, k.position + (k.u32ok ? 4 : 0));
}
// The length decides, not the array: with length 4 and position 3, the fifth byte exists but the
// 16-bit read is still refused.
INSTANTIATE_TEST_SUITE_P(Lengths, ReadLittleEndian,
                         testing::Values(IntegerCase{5, 0, true, 0x2211, true, 0x44332211},
                                         IntegerCase{5, 1, true, 0x3322, true, 0x55443322},
                                         IntegerCase{5, 2, true, 0x4433, false, 0},
                                         IntegerCase{4, 2, true, 0x4433, false, 0},
                                         IntegerCase{4, 3, false, 0, false, 0},
                                         IntegerCase{1, 0, false, 0, false, 0},
                                         IntegerCase{0, 0, false, 0, false, 0},
                                         IntegerCase{3, 9, false, 0, false, 0}),
                         kit::NamedBy([](const IntegerCase& k) {
                           return kit::NameOf("at_", k.position, "_of_", k.length);
                         }));

// Bytes of 0x80 and above would spoil the result if they were sign-extended while being combined.
TEST(LoadLittleEndian, AssemblesLowByteFirst) {
  const std::uint8_t bytes[4] = {0xFE, 0x80, 0x01, 0xC0};
  EXPECT_EQ(LoadU16Le(bytes), 0x80FE);
  EXPECT_EQ(LoadU32Le(bytes), 0xC00180FEu);
}

}  // namespace
}  // namespace vesmar
