// How a stored entry appears to the host: its listed name (stored name, or
// "%05d" number, with the extension derived from its first bytes) and the
// `method` bytes of its record.
#pragma once

#include <cstdint>
#include <string_view>

#include "pak/entry_lookup.h"
#include "pak/pak_index.h"
#include "plugin/file_info_record.h"

namespace vesmar {

// Writes entry i's listed name into `fileName` (zero-filled beforehand by the
// caller); `storedName` is its name in an archive with names. A stored name without '.' too long for '.', extension and
// terminator is listed without the extension; nothing beyond the 200 bytes is
// written.
void FormListedName(const PakIndex& index, std::uint32_t i, std::string_view storedName,
                    const std::uint8_t (&entryHead)[kEntryHeadSize],
                    char (&fileName)[kRecordNameSize]);

// The first 4 bytes of the entry, then 4 zeros; "data" when the entry's first
// byte is 0, since hosts end a listing at a record whose method starts with 0.
void FillMethod(const std::uint8_t (&entryHead)[kEntryHeadSize], std::uint8_t (&method)[8]);

}  // namespace vesmar
