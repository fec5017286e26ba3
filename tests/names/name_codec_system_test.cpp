// The codec's tables against the system's own code page 932 converter (glibc
// iconv on Linux, MultiByteToWideChar/WideCharToMultiByte on Windows): every
// pair the codec decodes means the same character there, encodes back the same
// way there, and every pair the codec carries as bytes is unassigned there or a
// duplicate of another code.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "names/name_codec.h"

#ifdef _WIN32
// The Windows test build maps LocalFree/LocalSize to the counted layer by
// macro; this file frees nothing and needs the real declarations.
#undef LocalFree
#undef LocalSize
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace vesmar {
namespace {

#ifdef _WIN32
// Gives the platform's converter one interface on both sides of the #ifdef, so the tests hold no
// platform code. Decode and Encode return no value when the converter refuses its input. Each test
// skips if the converter is unavailable, then walks a range of bytes and compares both decodings;
// the pair test also encodes back, which is how it recognises a duplicate code.
class SystemCp932 {
 public:
  bool Available() const { return ::IsValidCodePage(932) != 0; }
  std::optional<std::u16string> Decode(const std::string& bytes) const {
    wchar_t out[8];
    // With MB_ERR_INVALID_CHARS an unassigned code makes the call return 0 instead of yielding a
    // substitute character.
    const int n = ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(),
                                        static_cast<int>(bytes.size()), out, 8);
    if (n <= 0) return std::nullopt;
    return std::u16string(reinterpret_cast<const char16_t*>(out), static_cast<std::size_t>(n));
  }
  std::optional<std::string> Encode(char16_t c) const {
    char out[8];
    BOOL usedDefault = FALSE;
    const wchar_t wide = static_cast<wchar_t>(c);
    // Without the flag and usedDefault, a character with no code could come back as a lookalike or
    // the default character and pass for encoded.
    const int n =
        ::WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &wide, 1, out, 8, nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return std::nullopt;
    return std::string(out, static_cast<std::size_t>(n));
  }
};
#else
class SystemCp932 {
 public:
  // Naming the byte order keeps a byte order mark out of the output and fixes the layout that
  // Decode and Encode assume.
  SystemCp932()
      : decoder_(::iconv_open("UTF-16LE", "CP932")), encoder_(::iconv_open("CP932", "UTF-16LE")) {}
  ~SystemCp932() {
    // Either open can fail on its own, and the failure value must not reach iconv_close.
    if (decoder_ != kNone) ::iconv_close(decoder_);
    if (encoder_ != kNone) ::iconv_close(encoder_);
  }
  SystemCp932(const SystemCp932&) = delete;
  SystemCp932& operator=(const SystemCp932&) = delete;
  bool Available() const { return decoder_ != kNone && encoder_ != kNone; }
  std::optional<std::u16string> Decode(const std::string& bytes) const {
    char out[16];
    const std::string converted = Convert(decoder_, bytes, out, sizeof out);
    if (converted.empty()) return std::nullopt;
    std::u16string text;
    // Low byte first: 0x42 0x30 gives U+3042. The unsigned casts stop bytes from 0x80 up from
    // sign-extending into the other half.
    for (std::size_t i = 0; i + 1 < converted.size(); i += 2)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(converted[i]) |
                                           (static_cast<unsigned char>(converted[i + 1]) << 8)));
    return text;
  }
  std::optional<std::string> Encode(char16_t c) const {
    const char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    char out[16];
    std::string converted = Convert(encoder_, std::string(in, 2), out, sizeof out);
    if (converted.empty()) return std::nullopt;
    return converted;
  }

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  // Resets the descriptor first, so a refused input leaves no state for the next call. Empty
  // output means failure, which is unambiguous because callers pass at least one byte. iconv moves
  // the pointers and lowers the counts, so room 16 with 14 left means 2 bytes written.
  static std::string Convert(iconv_t cd, const std::string& input, char* out, std::size_t room) {
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string copy = input;
    char* in = copy.data();
    std::size_t inLeft = copy.size();
    char* to = out;
    std::size_t toLeft = room;
    if (::iconv(cd, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
      return {};
    return std::string(out, room - toLeft);
  }
  iconv_t decoder_;
  iconv_t encoder_;
};
#endif

// One unit for each byte from 0x80 to 0xFF, hence the width of 0x80.
bool IsCarriedByte(char16_t c) {
  return c >= kByteFallbackFirst && c < kByteFallbackFirst + 0x80;
}

TEST(NameCodecSystem, PairsAgreeWithTheSystemConverter) {
  SystemCp932 system;
  if (!system.Available()) GTEST_SKIP() << "no code page 932 converter on this system";
  int decoded = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string ours = DecodeEntryName(pair);
      const auto theirs = system.Decode(pair);
      // One unit means the pair made a single character; otherwise its bytes were decoded
      // separately. A lead such as 0xB1 is a half-width katakana by itself, so such pairs enter
      // neither branch.
      if (ours.size() == 1) {
        ++decoded;
        ASSERT_TRUE(theirs.has_value()) << std::hex << lead << ' ' << trail;
        ASSERT_EQ(*theirs, ours) << std::hex << lead << ' ' << trail;
        const auto back = system.Encode(ours[0]);
        ASSERT_TRUE(back.has_value()) << std::hex << lead << ' ' << trail;
        EXPECT_EQ(*back, pair) << std::hex << lead << ' ' << trail;
      } else if (IsCarriedByte(ours[0]) && theirs.has_value() && theirs->size() == 1) {
        // Left out although the system decodes it: only a duplicate may be.
        const auto back = system.Encode((*theirs)[0]);
        ASSERT_TRUE(back.has_value()) << std::hex << lead << ' ' << trail;
        // For 0x87 0x90, carried as two units, the system must encode its character as a different
        // pair, and our encoder must choose that same pair.
        EXPECT_NE(*back, pair) << std::hex << lead << ' ' << trail;
        std::string ourBack;
        ASSERT_TRUE(EncodeEntryName(*theirs, ourBack));
        EXPECT_EQ(ourBack, *back) << std::hex << lead << ' ' << trail;
      }
    }
  }
  // A floor rather than the exact count, so the test cannot pass with few pairs compared.
  EXPECT_GT(decoded, 9000);
}

TEST(NameCodecSystem, SingleBytesAgreeWithTheSystemConverter) {
  SystemCp932 system;
  if (!system.Available()) GTEST_SKIP() << "no code page 932 converter on this system";
  for (int byte = 0; byte < 0x100; ++byte) {
    // Built by length, so byte 0 stays a one-byte string and ours[0] exists for it.
    const std::string one(1, static_cast<char>(byte));
    const std::u16string ours = DecodeEntryName(one);
    if (IsCarriedByte(ours[0])) continue;  // unassigned or a lead byte
    const auto theirs = system.Decode(one);
    ASSERT_TRUE(theirs.has_value()) << std::hex << byte;
    EXPECT_EQ(*theirs, ours) << std::hex << byte;
  }
}

}  // namespace
}  // namespace vesmar
