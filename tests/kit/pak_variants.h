// Archives in every layout the loader accepts, for the writer's tests: the
// kit's knobs (names or not, extras, lead string, a stretch before the table,
// free space, block sizes) and odd layouts patched in afterwards (data out of
// table order, bytes in the gaps, entries sharing bytes, an entry in the free
// space or over the header). Each has the same seven entries, of every kind.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kit {

struct PakVariant {
  std::string name;  // a test name
  std::vector<std::uint8_t> bytes;
  bool listable = true;  // every entry's 15-byte head lies in the file (the listing needs it)
};

// The entries, in table order: 0 "bg001.cz" (a CZ3 head), 1 "voice01" (Ogg
// in an exact "OGGPAK" wrapper), 2 "se.ogg" (plain Ogg), 3 "odd" (a wrapper
// whose payloadLength is short of its bytes), 4 "tiny" (3 bytes), 5 "empty"
// (0 bytes), 6 "Bg001.txt" (text).
inline constexpr std::uint32_t kVariantEntries = 7;
inline constexpr std::uint32_t kVariantWrapped = 1;
inline constexpr std::uint32_t kVariantEmpty = 5;

std::vector<PakVariant> PakVariants();

// Test output names a variant instead of dumping its bytes.
inline void PrintTo(const PakVariant& variant, std::ostream* out) {
  *out << variant.name;
}

// A plain Ogg-like stream ("OggS" and `size` - 4 bytes of a pattern from `seed`).
std::vector<std::uint8_t> OggLike(std::uint32_t seed, std::size_t size);

}  // namespace kit
