// Bytes as hexadecimal text and back, for the manifest's byte fields (header,
// names, extra records, digests). Lower case is written; either case is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesmar {

// Appends two lower-case digits per byte to `text`.
void AppendHex(const std::uint8_t* bytes, std::size_t size, std::string& text);

// Decodes `text` (an even number of digits, nothing else); on failure `bytes`
// is empty.
bool DecodeHex(std::string_view text, std::vector<std::uint8_t>& bytes);

}  // namespace vesmar
