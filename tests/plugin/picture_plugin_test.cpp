// The picture plug-in vesmarcz, loaded as a host loads it (dlopen of
// libvesmarcz.so, beside the archive plug-in linked into this binary): every
// kind of CZ image decodes through its GetPicture to exactly the bytes of the
// archive plug-in's GetPicture, GetPictureInfo agrees with the header, and
// the plug-in tells hosts it is a picture plug-in for *.cz.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kit/cz_writer.h"
#include "kit/temp_file.h"
#include "kit/wide_host_calls.h"
#include "plugin/exports.h"
#include "plugin/picture_info_record.h"

namespace vesmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The plug-in's exports, by the names a host looks up.
struct PicturePlugin {
  // The pointers below lead into this module and are valid only from SetUp until TearDown closes
  // it.
  void* module = nullptr;
  // The types are borrowed from the archive plug-in's declarations, so both plug-ins are called
  // with the same signatures.
  decltype(&::GetPluginInfo) getPluginInfo = nullptr;
  decltype(&::GetPluginInfoW) getPluginInfoW = nullptr;
  decltype(&::IsSupported) isSupported = nullptr;
  decltype(&::IsSupportedW) isSupportedW = nullptr;
  decltype(&::GetPicture) getPicture = nullptr;
  decltype(&::GetPictureW) getPictureW = nullptr;
  // This pair is spelled out by hand with an untyped record pointer, so the compiler cannot notice
  // if the plug-in's signature changes.
  std::int32_t (*getPictureInfo)(const char*, SusieLongPtr, std::uint32_t, void*) = nullptr;
  std::int32_t (*getPictureInfoW)(const SusieWideChar*, SusieLongPtr, std::uint32_t,
                                  void*) = nullptr;
  decltype(&::GetPicture) getPreview = nullptr;
  decltype(&::GetPictureW) getPreviewW = nullptr;
  decltype(&::GetLastFailureReason) lastFailureReason = nullptr;
  decltype(&::GetLastFailureReasonW) lastFailureReasonW = nullptr;
  // Blocks from this plug-in go back through its own pair, because it carries its own copy of the
  // library and its memory bookkeeping.
  void* (*localFree)(void*) = nullptr;
  std::size_t (*localSize)(void*) = nullptr;
};

// The function type is deduced from the member passed as `out`. A failed ASSERT returns from this
// helper only, so SetUp goes on to the next name; GoogleTest then skips the test body because
// SetUp had a fatal failure.
template <typename Fn>
void Resolve(void* module, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(dlsym(module, name));
  ASSERT_NE(out, nullptr) << name;
}

class PicturePluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW makes an unresolved function fail here instead of at its first call. RTLD_LOCAL
    // keeps the plug-in's symbols out of the global scope; its exports share names with those
    // linked into this binary and are reached through dlsym alone.
    p.module = dlopen(VESMARCZ_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(p.module, nullptr) << dlerror();
    Resolve(p.module, "GetPluginInfo", p.getPluginInfo);
    Resolve(p.module, "GetPluginInfoW", p.getPluginInfoW);
    Resolve(p.module, "IsSupported", p.isSupported);
    Resolve(p.module, "IsSupportedW", p.isSupportedW);
    Resolve(p.module, "GetPicture", p.getPicture);
    Resolve(p.module, "GetPictureW", p.getPictureW);
    Resolve(p.module, "GetPictureInfo", p.getPictureInfo);
    Resolve(p.module, "GetPictureInfoW", p.getPictureInfoW);
    Resolve(p.module, "GetPreview", p.getPreview);
    Resolve(p.module, "GetPreviewW", p.getPreviewW);
    Resolve(p.module, "GetLastFailureReason", p.lastFailureReason);
    Resolve(p.module, "GetLastFailureReasonW", p.lastFailureReasonW);
    Resolve(p.module, "LocalFree", p.localFree);
    Resolve(p.module, "LocalSize", p.localSize);
    // Nothing of the archive plug-in comes along.
    EXPECT_EQ(dlsym(p.module, "GetArchiveInfo"), nullptr);
    EXPECT_EQ(dlsym(p.module, "IsSupportedPicture"), nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there may be no module to close.
    if (p.module != nullptr) dlclose(p.module);
  }
  PicturePlugin p;
};

// Plain copies of what a call returned, which can be compared after the host blocks are gone.
struct Decoded {
  std::int32_t result = 0;
  Bytes info, pixels;
};

// Copies both blocks and gives them back. `release` and `size` must belong to the plug-in that
// made the blocks. A null pointer leaves its vector empty, so the outputs of a failed call can be
// passed in too.
template <typename Release, typename Size>
Decoded Take(std::int32_t result, void* info, void* pixels, Release release, Size size) {
  Decoded d;
  d.result = result;
  if (info != nullptr) {
    d.info.assign(static_cast<std::uint8_t*>(info), static_cast<std::uint8_t*>(info) + size(info));
    release(info);
  }
  if (pixels != nullptr) {
    d.pixels.assign(static_cast<std::uint8_t*>(pixels),
                    static_cast<std::uint8_t*>(pixels) + size(pixels));
    release(pixels);
  }
  return d;
}

// The values wrap at 256: seed 1 gives 1, 30, 59 and so on, and the tenth is 262, stored as 6.
// Since 29 is odd, the pattern repeats only after 256 bytes, so shifted rows or channels show up.
Bytes Pixels(std::size_t count, int seed) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 29);
  return bytes;
}

// The expected size and depth are those of the decoded bitmap, which differ from the image's own
// where there are bounds, a crop or a palette.
struct ImageCase {
  const char* what;
  kit::CzImage image;
  std::int32_t width, height, depth;  // of the bitmap
};

kit::CzImage Cz(int format, std::uint16_t w, std::uint16_t h, std::uint16_t bpp, int seed) {
  kit::CzImage image;
  image.format = format;
  image.width = w;
  image.height = h;
  image.bpp = bpp;
  // Format 4 gets four channels whatever its bpp says. So a 5 x 4 image of format 0 at 24 bits
  // needs 60 bytes, and a 9 x 5 one of format 4 needs 180.
  const std::size_t channels = bpp == 8 ? 1 : (format == 4 || bpp == 32 ? 4 : 3);
  // Widening the width first keeps the product out of int, which two large 16-bit sizes would
  // overflow.
  image.pixels = Pixels(std::size_t{w} * h * channels, seed);
  if (bpp == 8) {
    for (int i = 0; i < 256; ++i) {
      // The first two values run in opposite directions, so swapping them changes the colours, and
      // 200 is a fourth value that neither 0 nor 255 can stand in for.
      image.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>(seed), 200});
    }
  }
  return image;
}

// The palette case expects depth 32 because its indices are expanded to full colours.
std::vector<ImageCase> Cases() {
  std::vector<ImageCase> cases = {
      {"CZ0 24-bit", Cz(0, 5, 4, 24, 1), 5, 4, 24}, {"CZ0 32-bit", Cz(0, 3, 3, 32, 2), 3, 3, 32},
      {"CZ1 palette", Cz(1, 7, 3, 8, 3), 7, 3, 32}, {"CZ3 24-bit", Cz(3, 6, 6, 24, 4), 6, 6, 24},
      {"CZ4", Cz(4, 9, 5, 32, 5), 9, 5, 32},
  };
  // A 9 x 7 picture placed at (5, 3) covers columns 5 to 13 and rows 3 to 9, well inside the 32 x
  // 16 area that sets the bitmap's size.
  ImageCase bounded{"CZ3 with bounds and offsets", Cz(3, 9, 7, 32, 6), 32, 16, 32};
  bounded.image.headerLength = 28;
  bounded.image.boundsWidth = 32;
  bounded.image.boundsHeight = 16;
  bounded.image.offsetX = 5;
  bounded.image.offsetY = 3;
  cases.push_back(bounded);
  // No bounds are set here, so the 6 x 5 crop sets the bitmap's size instead of the stored 8 x 8.
  ImageCase cropped{"CZ4 cropped", Cz(4, 8, 8, 32, 7), 6, 5, 32};
  cropped.image.headerLength = 36;
  cropped.image.cropWidth = 6;
  cropped.image.cropHeight = 5;
  cases.push_back(cropped);
  return cases;
}

TEST_F(PicturePluginTest, EveryImageDecodesToTheArchivePluginsBytes) {
  for (const ImageCase& c : Cases()) {
    const Bytes file = kit::WriteCz(c.image);
    kit::TempFile path(file, ".cz");
    const std::u16string wide = kit::Utf16(path.path());
    void* info = nullptr;
    void* pixels = nullptr;
    // Each call runs before its blocks are taken.
    std::int32_t result = GetPicture(path.c_str(), 0, 0, &info, &pixels, nullptr, 0);
    const Decoded reference = Take(
        result, info, pixels, [](void* b) { LocalFree(b); }, [](void* b) { return LocalSize(b); });
    ASSERT_EQ(reference.result, 0) << c.what;
    ASSERT_EQ(reference.info.size(), 40u) << c.what;

    const auto local = [this](void* b) { p.localFree(b); };
    const auto size = [this](void* b) { return p.localSize(b); };
    // The old blocks are already freed. Without the reset, a call that left its outputs alone
    // would make Take free them a second time.
    info = pixels = nullptr;
    result = p.getPicture(path.c_str(), 0, 0, &info, &pixels, nullptr, 0);
    const Decoded byFile = Take(result, info, pixels, local, size);
    info = pixels = nullptr;
    result = p.getPictureW(reinterpret_cast<const SusieWideChar*>(wide.c_str()), 0, 0, &info,
                           &pixels, nullptr, 0);
    const Decoded byWide = Take(result, info, pixels, local, size);
    info = pixels = nullptr;
    result = p.getPicture(reinterpret_cast<const char*>(file.data()),
                          static_cast<SusieLongPtr>(file.size()), 1, &info, &pixels, nullptr, 0);
    const Decoded byMemory = Take(result, info, pixels, local, size);
    for (const Decoded* d : {&byFile, &byWide, &byMemory}) {
      EXPECT_EQ(d->result, 0) << c.what;
      EXPECT_EQ(d->info, reference.info) << c.what;
      EXPECT_EQ(d->pixels, reference.pixels) << c.what;
    }

    PictureInfoRecord record;
    // A filler other than zero, so a field the call forgets to write cannot pass as a correct 0.
    std::memset(&record, 0xA5, sizeof record);
    ASSERT_EQ(p.getPictureInfo(path.c_str(), 0, 0, &record), 0) << c.what;
    EXPECT_EQ(record.left, 0);
    EXPECT_EQ(record.top, 0);
    EXPECT_EQ(record.width, c.width) << c.what;
    EXPECT_EQ(record.height, c.height) << c.what;
    EXPECT_EQ(record.xDensity, 0);
    EXPECT_EQ(record.yDensity, 0);
    EXPECT_EQ(record.colorDepth, c.depth) << c.what;
    EXPECT_EQ(std::uint64_t{record.textInfo}, 0u);  // a copy: the packed field is unaligned
    // Left uninitialised, while the first record began as 0xA5. The memcmp below therefore holds
    // only if the call writes the whole record.
    PictureInfoRecord byMemoryInfo;
    ASSERT_EQ(p.getPictureInfo(reinterpret_cast<const char*>(file.data()),
                               static_cast<SusieLongPtr>(file.size()), 1, &byMemoryInfo),
              0);
    PictureInfoRecord byWideInfo;
    ASSERT_EQ(
        p.getPictureInfoW(reinterpret_cast<const SusieWideChar*>(wide.c_str()), 0, 0, &byWideInfo),
        0);
    EXPECT_EQ(std::memcmp(&byMemoryInfo, &record, sizeof record), 0) << c.what;
    EXPECT_EQ(std::memcmp(&byWideInfo, &record, sizeof record), 0) << c.what;
    // The bitmap's own header says the same.
    std::int32_t width = 0, height = 0;
    // Copied byte by byte, since a byte vector promises no alignment for 32-bit reads.
    std::memcpy(&width, reference.info.data() + 4, 4);
    std::memcpy(&height, reference.info.data() + 8, 4);
    EXPECT_EQ(width, record.width) << c.what;
    EXPECT_EQ(height, record.height) << c.what;
    EXPECT_EQ(reference.info[14], record.colorDepth) << c.what;
  }
}

// The bytes this thread has read through system calls so far, by the
// kernel's own count ("rchar"); the read of the count itself adds `own` bytes.
std::uint64_t ThreadBytesRead(std::uint64_t& own) {
  // Staying 0 tells the caller that the count could not be read, which the returned 0 alone would
  // not.
  own = 0;
  const int fd = open("/proc/thread-self/io", O_RDONLY);
  if (fd < 0) return 0;
  char text[512] = {};
  // One byte short of the buffer, so the text stays zero-terminated for strstr.
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  const char* field = got > 0 ? std::strstr(text, "rchar: ") : nullptr;
  if (field == nullptr) return 0;
  // The kernel writes the count into the text before it adds this read, so these bytes are missing
  // from the value returned now and appear in the next one.
  own = static_cast<std::uint64_t>(got);
  // Skips the seven characters of "rchar: ".
  return std::strtoull(field + 7, nullptr, 10);
}

// What `call` reads from files, in bytes.
template <typename Call>
std::uint64_t BytesReadBy(Call call) {
  // If the first sample shows 5000 and took 100 bytes itself, and the call reads 36, the second
  // shows 5136, and 5136 - 5000 - 100 leaves 36. Reads made on another thread would not be
  // counted.
  std::uint64_t own = 0, ignored = 0;
  const std::uint64_t before = ThreadBytesRead(own);
  EXPECT_GT(own, 0u) << "no I/O accounting in /proc/thread-self/io";
  call();
  return ThreadBytesRead(ignored) - before - own;
}

// A 4 MB image asked for its size reads its header and not one byte more:
// 15, 28 or 36 bytes as the header announces, at the start or at an offset.
TEST_F(PicturePluginTest, PictureInfoFromAFileReadsOnlyTheHeader) {
  struct Case {
    std::uint32_t headerLength;
    std::uint64_t headerBytes;
    std::uint32_t offset;
  };
  // The case at offset 3000 expects 36 bytes as well, so the plug-in has to seek over the prefix
  // instead of reading through it.
  for (const Case& c : {Case{15, 15, 0}, Case{28, 28, 0}, Case{36, 36, 0}, Case{36, 36, 3000}}) {
    kit::CzImage image = Cz(3, 64, 64, 32, 8);
    image.headerLength = c.headerLength;
    image.boundsWidth = 100;
    image.boundsHeight = 90;
    Bytes file(c.offset, 'x');
    const Bytes cz = kit::WriteCz(image);
    file.insert(file.end(), cz.begin(), cz.end());
    // The filler makes any larger read possible, so a buffered read of a whole block would show in
    // the count.
    file.resize(4u << 20, 0x5A);
    kit::TempFile path(file, ".cz");
    const std::u16string wide = kit::Utf16(path.path());
    PictureInfoRecord record{}, wideRecord{};
    // A value none of these calls should return, so a result that was never set stands out.
    std::int32_t result = -2, wideResult = -2;
    EXPECT_EQ(BytesReadBy([&] { result = p.getPictureInfo(path.c_str(), c.offset, 0, &record); }),
              c.headerBytes)
        << "header length " << c.headerLength;
    EXPECT_EQ(BytesReadBy([&] {
                wideResult = p.getPictureInfoW(reinterpret_cast<const SusieWideChar*>(wide.c_str()),
                                               c.offset, 0, &wideRecord);
              }),
              c.headerBytes)
        << "header length " << c.headerLength;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(wideResult, 0);
    // The 15-byte header has no room for bounds, so the picture's own 64 x 64 counts. The longer
    // ones carry the 100 x 90 area, which replaces it.
    EXPECT_EQ(record.width, c.headerLength >= 16 ? 100 : 64);
    EXPECT_EQ(record.height, c.headerLength >= 16 ? 90 : 64);
    EXPECT_EQ(record.colorDepth, 32);
    EXPECT_EQ(std::memcmp(&record, &wideRecord, sizeof record), 0);
  }
}

// A header the file cuts short is read as far as the file goes and refused.
TEST_F(PicturePluginTest, PictureInfoOfAHeaderCutShortReadsWhatThereIs) {
  kit::CzImage image = Cz(3, 4, 4, 32, 9);
  image.headerLength = 36;
  // The header announces 36 bytes throughout. At 15 and 28 the file ends where a shorter header
  // would be complete, and it must still be refused for falling short of what it announces.
  for (std::size_t keep : {10u, 15u, 20u, 28u, 35u}) {
    Bytes file = kit::WriteCz(image);
    file.resize(keep);
    kit::TempFile path(file, ".cz");
    PictureInfoRecord record{};
    std::int32_t result = -2;
    EXPECT_EQ(BytesReadBy([&] { result = p.getPictureInfo(path.c_str(), 0, 0, &record); }), keep);
    EXPECT_EQ(result, 2) << keep;
  }
}

// From memory the host's length is taken at its word, yet nothing past the
// header is touched: the header ends where an inaccessible page begins.
TEST_F(PicturePluginTest, PictureInfoFromMemoryTouchesOnlyTheHeader) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  // With the second page closed to all access, reading a single byte beyond the first ends the
  // process with a fault.
  ASSERT_EQ(mprotect(static_cast<std::uint8_t*>(pages) + page, page, PROT_NONE), 0);
  for (std::uint32_t headerLength : {15u, 28u, 36u}) {
    kit::CzImage image = Cz(3, 64, 64, 24, 10);
    image.headerLength = headerLength;
    image.cropWidth = 50;
    image.cropHeight = 40;
    const Bytes header = kit::WriteCzHeader(image);
    // With pages of 4096 bytes, a 28-byte header starts at 4068 and its last byte is 4095, right
    // before the closed page.
    std::uint8_t* at = static_cast<std::uint8_t*>(pages) + page - header.size();
    std::memcpy(at, header.data(), header.size());
    PictureInfoRecord record{};
    // The claimed 4 MB are far more than is mapped, so a call that used the length to read ahead
    // would fault.
    EXPECT_EQ(p.getPictureInfo(reinterpret_cast<const char*>(at), 4 << 20, 1, &record), 0);
    EXPECT_EQ(record.width, headerLength >= 16 ? 50 : 64);
    EXPECT_EQ(record.colorDepth, 24);
  }
  munmap(pages, 2 * page);
}

TEST_F(PicturePluginTest, FailuresGiveTheArchivePluginsCodesAndTouchNothing) {
  const Bytes notCz(100, 'x');
  kit::TempFile junk(notCz, ".cz");
  kit::TempFile image(kit::WriteCz(Cz(3, 4, 4, 24, 9)), ".cz");
  const std::string missing = image.path() + ".missing";
  struct Case {
    const char* what;
    const char* path;
    SusieLongPtr offset;
  };
  // The image holds 4 x 4 pixels and is much smaller than 10000 bytes, so that offset lies beyond
  // its end.
  for (const Case& c :
       {Case{"not a CZ image", junk.c_str(), 0}, Case{"missing file", missing.c_str(), 0},
        Case{"offset at the end", image.c_str(), 10000}}) {
    void* info = reinterpret_cast<void*>(0x1234);
    void* pixels = reinterpret_cast<void*>(0x1234);
    // The linked plug-in supplies the expected code, so the two stay in step without fixed numbers
    // here.
    const std::int32_t expected = GetPicture(c.path, c.offset, 0, &info, &pixels, nullptr, 0);
    EXPECT_NE(expected, 0) << c.what;
    // Set again, because the reference call has just used the same two variables.
    info = pixels = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(p.getPicture(c.path, c.offset, 0, &info, &pixels, nullptr, 0), expected) << c.what;
    EXPECT_EQ(info, nullptr) << c.what;
    EXPECT_EQ(pixels, nullptr) << c.what;

    PictureInfoRecord record;
    std::memset(&record, 0xA5, sizeof record);
    // Checked only for being non-zero, because the codes of the two calls differ: for bytes that
    // are not a CZ image this one gives 2, while GetPicture gives 8.
    EXPECT_NE(p.getPictureInfo(c.path, c.offset, 0, &record), 0) << c.what;
    EXPECT_EQ(record.width, static_cast<std::int32_t>(0xA5A5A5A5)) << c.what;
  }
  PictureInfoRecord record;
  EXPECT_EQ(p.getPictureInfo(junk.c_str(), 0, 0, &record), 2);  // not a picture it knows
  EXPECT_EQ(p.getPictureInfo(image.c_str(), 0, 0, nullptr), 8);

  void* info = reinterpret_cast<void*>(0x1234);
  void* pixels = reinterpret_cast<void*>(0x1234);
  // Previews are not offered, yet the outputs are still cleared. The wide call below gets the same
  // answer with no path at all, so the path does not matter.
  EXPECT_EQ(p.getPreview(image.c_str(), 0, 0, &info, &pixels, nullptr, 0), -1);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(pixels, nullptr);
  EXPECT_EQ(p.getPreviewW(nullptr, 0, 0, &info, &pixels, nullptr, 0), -1);
}

// The plug-in keeps its own reasons (its own copy of the library), read
// through its own pair of exports.
TEST_F(PicturePluginTest, TellsWhyACallFailed) {
  // The reason persists between calls, so one left by an earlier failing test in this process
  // would spoil the check below that the linked plug-in has none.
  char plain[8];
  ::GetPluginInfo(0, plain, sizeof plain);  // the archive plug-in's reason: none
  // Sixteen bytes are enough for the shortest header, so the content and not the length causes the
  // refusal.
  const Bytes notCz = {'N', 'O', 'T', 'C', 'Z', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PictureInfoRecord record{};
  EXPECT_EQ(p.getPictureInfo(reinterpret_cast<const char*>(notCz.data()),
                             static_cast<SusieLongPtr>(notCz.size()), 1, &record),
            2);
  char text[128] = {};
  // The return value is the number of the reason and not a text length: the text below has 30
  // characters.
  EXPECT_EQ(p.lastFailureReason(text, sizeof text), 41);
  EXPECT_STREQ(text, "the bytes are not a CZ picture");
  EXPECT_EQ(GetLastFailureReason(nullptr, 0), 0) << "the archive plug-in's reason is apart";

  void* info = nullptr;
  void* pixels = nullptr;
  EXPECT_EQ(p.getPreview("x.cz", 0, 0, &info, &pixels, nullptr, 0), -1);
  SusieWideChar wide[8] = {};
  EXPECT_EQ(p.lastFailureReasonW(wide, 8), 4);
  EXPECT_EQ(wide[0], u't');

  // A successful call replaces the earlier failure, so the reason describes the latest call and
  // does not stick.
  const Bytes good = kit::WriteCz(Cz(3, 4, 4, 24, 1));
  EXPECT_EQ(p.getPictureInfo(reinterpret_cast<const char*>(good.data()),
                             static_cast<SusieLongPtr>(good.size()), 1, &record),
            0);
  EXPECT_EQ(p.lastFailureReason(text, sizeof text), 0);
  EXPECT_STREQ(text, "no failure");
}

TEST_F(PicturePluginTest, RecognisesCzHeadsWhateverTheName) {
  Bytes cz = kit::WriteCz(Cz(1, 3, 3, 8, 10));
  kit::TempFile file(cz, ".dat");
  // Padded only after the file was written, so the handle check below works on the bare image and
  // the address checks on a full 2048-byte head.
  cz.resize(2048, 0);
  Bytes pak(2048, 0);
  std::memcpy(pak.data(), "not a picture", 13);
  const auto head = reinterpret_cast<std::intptr_t>(cz.data());
  const auto other = reinterpret_cast<std::intptr_t>(pak.data());
  EXPECT_EQ(p.isSupported("anything.pak", head), 1);
  EXPECT_EQ(p.isSupported(nullptr, head), 1);
  EXPECT_EQ(p.isSupported("picture.cz", other), 0);
  EXPECT_EQ(p.isSupported("picture.cz", 0), 0);
  EXPECT_EQ(p.isSupportedW(reinterpret_cast<const SusieWideChar*>(u"絵.cz"), head), 1);
  // A fresh descriptor starts at position 0. The check moves that position, so the descriptor
  // serves for one call.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(p.isSupported("x", fd), 1);
  close(fd);
}

TEST_F(PicturePluginTest, CallsItselfAPicturePluginForCzFiles) {
  // Indexed as the host asks: 0 is the interface version, where "00IN" marks a picture plug-in, 1
  // the plug-in's name, 2 the file pattern and 3 its description.
  const char* expected[] = {"00IN", "vesmarcz.spi", "*.cz", "CZ image(*.cz)"};
  for (std::int32_t i = 0; i < 4; ++i) {
    char text[64] = {};
    SusieWideChar wide[64] = {};
    // The returned length leaves out the terminating zero.
    EXPECT_EQ(p.getPluginInfo(i, text, 64), static_cast<std::int32_t>(std::strlen(expected[i])));
    EXPECT_STREQ(text, expected[i]);
    EXPECT_EQ(p.getPluginInfoW(i, wide, 64), static_cast<std::int32_t>(std::strlen(expected[i])));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide)), kit::Utf16(expected[i]));
  }
  char text[8] = "~~~~~~~";
  // Index 4 is past the last text and returns 0.
  EXPECT_EQ(p.getPluginInfo(4, text, 8), 0);
  // Five bytes hold four characters and the terminator, so "vesmarcz.spi" is cut to "vesm" and the
  // result counts what was written.
  EXPECT_EQ(p.getPluginInfo(1, text, 5), 4);
  EXPECT_STREQ(text, "vesm");
}

}  // namespace
}  // namespace vesmar
