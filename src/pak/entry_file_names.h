// File names for the entries of an unpacked archive: the listed name (stored
// name, or five-digit number, with the extension the entry's first bytes give
// it), reduced to bytes that are safe in one folder on every system, made
// unique without regard to case. The manifest records each name, so packing
// never depends on this rule; a caller may pick other names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pak/pak_index.h"

namespace vesmar {

// One plain file name: not empty, at most 255 bytes of well-formed UTF-8, no
// control character, none of / \ : * ? " < > |, not "." or "..", not ending
// in '.' or ' ', not a Windows device name (CON, NUL, COM1, ...) with or
// without an extension.
bool IsPortableFileName(std::string_view name);

// The default file names of an archive's entries, in table order. `names` is
// the name table (each name and its terminator; empty without names) and
// `heads` the first bytes of each entry (zero-filled where shorter).
std::vector<std::string> DefaultEntryFileNames(
    const std::vector<std::uint8_t>& names,
    const std::vector<std::array<std::uint8_t, kEntryHeadSize>>& heads);

}  // namespace vesmar
