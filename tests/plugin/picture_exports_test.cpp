// The picture exports as a host calls them: recognising a CZ image from a
// handle or an address, and decoding one from a file at an offset or from
// memory, with every result code and no block left behind on failure.
#include <gtest/gtest.h>

#include <vector>

#include "kit/cz_writer.h"
#include "kit/little_endian.h"
#include "kit/temp_file.h"
#include "platform/file.h"
#include "platform/host_memory.h"
#include "plugin/exports.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 2 x 2 picture of 32-bit pixels that sits one column to the right in a 3 x 3 area. The pixel
// values 1 to 16 are all different, so a swapped channel or a misplaced row changes the result.
kit::CzImage Image() {
  kit::CzImage image;
  image.format = 4;
  image.width = 2;
  image.height = 2;
  image.headerLength = 36;
  image.boundsWidth = 3;
  image.boundsHeight = 3;
  image.offsetX = 1;
  image.offsetY = 0;
  image.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  return image;
}

// The 3 x 3 32-bit area: image at (1, 0), the rest 0. Stored rows bottom-up.
Bytes ExpectedArea() {
  // The first pixel, stored as 1, 2, 3, 4, comes out as 3, 2, 1, 4: the first and third channels
  // trade places and the fourth stays. It lands at byte 28, after two rows of 12 bytes and one
  // empty pixel.
  return {0, 0, 0, 0, 0,  0,  0, 0,  0,  0,  0,  0,   //  picture row 2
          0, 0, 0, 0, 11, 10, 9, 12, 15, 14, 13, 16,  // picture row 1
          0, 0, 0, 0, 3,  2,  1, 4,  7,  6,  5,  8};  // picture row 0
}

// Owns the two blocks a call hands back and frees them when the test ends, also after a failed
// ASSERT. A copy would free the same blocks twice, so pass it by reference. The code has no
// initial value and must be set before it is read.
struct Result {
  std::int32_t code;
  void* info = nullptr;
  void* pixels = nullptr;
  ~Result() {
    LocalFree(info);
    LocalFree(pixels);
  }
};

// An ASSERT here leaves this helper but not the test that called it, so calls to it come last.
void ExpectTheBitmap(const Result& r) {
  ASSERT_EQ(r.code, 0);
  ASSERT_NE(r.info, nullptr);
  const auto* info = static_cast<const std::uint8_t*>(r.info);
  // 40 bytes is a bare BITMAPINFOHEADER with no colour table: width at byte 4, height at 8, bits
  // per pixel at 14. The positive height means the rows are stored bottom-up.
  EXPECT_EQ(LocalSize(r.info), 40u);
  EXPECT_EQ(kit::LoadU32(info + 4), 3u);
  EXPECT_EQ(kit::LoadU32(info + 8), 3u);
  EXPECT_EQ(info[14], 32);
  ASSERT_EQ(LocalSize(r.pixels), 36u);
  const auto* pixels = static_cast<const std::uint8_t*>(r.pixels);
  EXPECT_EQ(Bytes(pixels, pixels + 36), ExpectedArea());
}

TEST(GetPicture, DecodesFromMemory) {
  const Bytes file = kit::WriteCz(Image());
  Result r;
  r.code = GetPicture(reinterpret_cast<const char*>(file.data()),
                      static_cast<std::int32_t>(file.size()), 1, &r.info, &r.pixels, nullptr, 0);
  ExpectTheBitmap(r);
}

TEST(GetPicture, DecodesFromAFileAtAnOffset) {
  // With 37 foreign bytes in front, a decoder that ignored the offset would meet 0xAB where the
  // header should be.
  const Bytes prefix(37, 0xAB);
  kit::TempFile temp(kit::Concat(prefix, kit::WriteCz(Image())), ".cz");
  Result r;
  r.code = GetPicture(temp.c_str(), 37, 0, &r.info, &r.pixels, nullptr, 0);
  ExpectTheBitmap(r);
}

struct FailCase {
  const char* name;
  Bytes file;  // written to a temporary file; empty: no file at all
  std::int32_t offset;
  std::int32_t code;
};

std::vector<FailCase> FailCases() {
  // Only the format number differs from the valid image, so the refusal with 8 comes from the
  // format alone.
  kit::CzImage cz2 = Image();
  cz2.format = 2;
  const Bytes valid = kit::WriteCz(Image());
  return {
      {"Missing", {}, 0, 6},
      {"OffsetAtTheEnd", valid, static_cast<std::int32_t>(valid.size()), 2},
      {"OffsetPastTheEnd", valid, static_cast<std::int32_t>(valid.size()) + 5, 2},
      {"Cz2", kit::WriteCz(cz2), 0, 8},
      {"NotCz", Bytes(100, 7), 0, 8},
      {"Truncated", Bytes(valid.begin(), valid.end() - 1), 0, 8},
  };
}

class GetPictureFails : public testing::TestWithParam<FailCase> {};
// The outputs start as the non-null value 1, which shows that a failing call clears them itself.
// The live block count must end where it began.
TEST_P(GetPictureFails, WithItsCodeAndNoBlocks) {
  const std::int64_t live = vesmar::LiveHostBlocks();
  kit::TempDir dir;
  std::string path = dir.path() + "/missing.cz";
  if (!GetParam().file.empty()) path = dir.Write("image.cz", GetParam().file);
  void* info = reinterpret_cast<void*>(1);
  void* pixels = reinterpret_cast<void*>(1);
  EXPECT_EQ(GetPicture(path.c_str(), GetParam().offset, 0, &info, &pixels, nullptr, 0),
            GetParam().code);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(pixels, nullptr);
  EXPECT_EQ(vesmar::LiveHostBlocks(), live);
}
// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, GetPictureFails, testing::ValuesIn(FailCases()),
                         [](const testing::TestParamInfo<FailCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(GetPicture, ReportsOutOfMemoryAndLeavesNothing) {
  const Bytes file = kit::WriteCz(Image());
  const std::int64_t live = vesmar::LiveHostBlocks();
  void* info = nullptr;
  void* pixels = nullptr;
  vesmar::SetHostAllocFailureAfter(1);
  const std::int32_t code =
      GetPicture(reinterpret_cast<const char*>(file.data()), static_cast<std::int32_t>(file.size()),
                 1, &info, &pixels, nullptr, 0);
  // Switched off before the checks, since the setting outlives the call and would disturb later
  // allocations in this process.
  vesmar::SetHostAllocFailureAfter(-1);
  EXPECT_EQ(code, 4);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(pixels, nullptr);
  EXPECT_EQ(vesmar::LiveHostBlocks(), live);
}

TEST(GetPicture, RefusesAbsentArguments) {
  const Bytes file = kit::WriteCz(Image());
  void* info = nullptr;
  void* pixels = nullptr;
  // Three refusals in turn: no data, a negative length, and nowhere to put the info block. The
  // last two pass valid image bytes, so the bad argument alone explains the 8.
  EXPECT_EQ(GetPicture(nullptr, 10, 1, &info, &pixels, nullptr, 0), 8);
  EXPECT_EQ(
      GetPicture(reinterpret_cast<const char*>(file.data()), -1, 1, &info, &pixels, nullptr, 0), 8);
  EXPECT_EQ(GetPicture(reinterpret_cast<const char*>(file.data()),
                       static_cast<std::int32_t>(file.size()), 1, nullptr, &pixels, nullptr, 0),
            8);
}

TEST(IsSupportedPicture, ReadsFromAHandleAtItsPosition) {
  kit::CzImage cz2 = Image();
  cz2.format = 2;
  kit::TempDir dir;
  const std::string valid = dir.Write("cz2.cz", kit::WriteCz(cz2));

  const Bytes bytes = kit::WriteCz(cz2);
  // Ten bytes end inside the header, whose shortest form takes 15.
  const std::string tiny = dir.Write("tiny.cz", Bytes(bytes.begin(), bytes.begin() + 10));
  vesmar::ScopedFile a(vesmar::OpenFileForRead(valid.c_str()));
  vesmar::ScopedFile b(vesmar::OpenFileForRead(tiny.c_str()));
  ASSERT_TRUE(a.IsOpen() && b.IsOpen());
  // Values below 0x10000 are taken as file handles and larger ones as addresses, so the test needs
  // a small descriptor.
  ASSERT_LT(a.Get(), 0x10000);
  // Format 2 is recognised here although GetPicture refuses to decode it, and the name "x" plays
  // no part.
  EXPECT_EQ(IsSupportedPicture("x", a.Get()), 1);
  EXPECT_EQ(IsSupportedPicture("x", a.Get()), 0);  // the position is now past the header
  EXPECT_EQ(IsSupportedPicture("x", b.Get()), 0);
  EXPECT_EQ(IsSupportedPicture("x", 0), 0);
}

TEST(IsSupportedPicture, ReadsFromAnAddress) {
  Bytes head = kit::WriteCz(Image());
  // Zero-filled to 2048 bytes, so that reading a head of that size stays inside the buffer.
  head.resize(2048, 0);
  EXPECT_EQ(IsSupportedPicture(nullptr, reinterpret_cast<std::intptr_t>(head.data())), 1);
  // The third byte is the digit of the format, and there is no format 5 to recognise.
  head[2] = '5';
  EXPECT_EQ(IsSupportedPicture(nullptr, reinterpret_cast<std::intptr_t>(head.data())), 0);
}

}  // namespace
