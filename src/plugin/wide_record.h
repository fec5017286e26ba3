// The W exports' records made from the ANSI ones the shared bodies fill, so
// both families carry the same method, position and sizes by construction;
// only the texts differ.
#pragma once

#include "plugin/file_info_record.h"

namespace vesmar {

// Every field but the two texts; `to`'s path and fileName are zeroed.
void CopyRecordFields(const FileInfoRecord& from, FileInfoRecordW& to);

// CopyRecordFields, with fileName the narrow name decoded from code page 932
// (lossless, one UTF-16 unit at most per byte, so it always fits).
void WidenListedRecord(const FileInfoRecord& from, FileInfoRecordW& to);

}  // namespace vesmar
