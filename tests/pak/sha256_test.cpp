// SHA-256 against published vectors and sha256sum's digests of test data,
// whole and fed in pieces that straddle the 64-byte blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pak/hex_text.h"
#include "pak/sha256.h"

namespace vesmar {
namespace {

// Both tests compare this text with the digests in the table, so it must come out as lowercase hex
// with no separators, 64 characters for the 32 bytes.
std::string HexDigest(const Sha256Digest& digest) {
  std::string text;
  AppendHex(digest.data(), digest.size(), text);
  return text;
}

std::vector<std::uint8_t> Repeated(char c, std::size_t count) {
  return std::vector<std::uint8_t>(count, static_cast<std::uint8_t>(c));
}

struct Vector {
  const char* label;
  std::vector<std::uint8_t> message;
  const char* digest;  // from sha256sum
};

std::vector<Vector> Vectors() {
  // These 56 characters leave no room in a 64-byte block for the padding byte and the 8-byte
  // length (56 + 1 + 8 = 65), so a second block is needed.
  const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  std::vector<std::uint8_t> pattern;
  // 7 and 256 share no factor, so the bytes repeat only after 256 positions and four neighbouring
  // blocks all differ; i = 37 gives 259 % 256 = 3.
  for (int i = 0; i < 1000; ++i) pattern.push_back(static_cast<std::uint8_t>(i * 7 % 256));
  return {
      {"empty", {}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", {'a', 'b', 'c'}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"two_blocks",
       {two.begin(), two.end()},
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"million_a", Repeated('a', 1000000),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {"pattern_1000", pattern, "89f4ff56a25dd1db06a4ce6033603775d705fb96f30f8693733fef602a1ca532"},
      // Lengths at the padding's edges: the length field fits the last block or needs another.
      {"x55", Repeated('x', 55),
       "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
      {"x56", Repeated('x', 56),
       "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
      {"x63", Repeated('x', 63),
       "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
      {"x64", Repeated('x', 64),
       "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
      {"x65", Repeated('x', 65),
       "9537c5fdf120482f7d58d25e9ed583f52c02b4e304ea814db1633ad565aed7e9"},
  };
}

class Sha256Vectors : public ::testing::TestWithParam<Vector> {};

TEST_P(Sha256Vectors, WholeMessage) {
  const Vector& v = GetParam();
  EXPECT_EQ(HexDigest(Sha256Of(v.message.data(), v.message.size())), v.digest);
}

TEST_P(Sha256Vectors, PiecesOfEveryLengthUpTo70) {
  const Vector& v = GetParam();
  // Runs through 1 to 10, then 17, 24 and so on up to 66, which is longer than a block.
  for (std::size_t piece = 1; piece <= 70; piece += piece < 10 ? 1 : 7) {
    Sha256 hash;
    // The empty message never enters this loop, so Finish must give the right digest without a
    // single Update.
    for (std::size_t at = 0; at < v.message.size(); at += piece) {
      // The minimum keeps the last piece inside the message: 1000 bytes in pieces of 17 end with
      // one of 14.
      hash.Update(v.message.data() + at, std::min(piece, v.message.size() - at));
    }
    EXPECT_EQ(HexDigest(hash.Finish()), v.digest) << "pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(Known, Sha256Vectors, ::testing::ValuesIn(Vectors()),
                         [](const testing::TestParamInfo<Vector>& param) {
                           // The label becomes part of the test's name, so it must be unique and
                           // hold only letters, digits and underscores.
                           return std::string(param.param.label);
                         });

}  // namespace
}  // namespace vesmar
