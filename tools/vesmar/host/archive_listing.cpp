// Decodes the plug-in's records and lists an archive through its exports. The
// host trusts nothing in a record beyond its own size: names are cut at the
// field's end even when the terminator is missing.
#include "host/archive_listing.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/plugin_calls.h"
#include "system/native_files.h"
#include "text/utf8_paths.h"

namespace vesmar_cli {

namespace {

// The fields both record families share, and the stored name's length within
// its field (cut at the field's end when the terminator is missing).
template <typename Record>
EntryRecord DecodeCommonFields(const Record& fields, std::size_t& nameLength) {
  EntryRecord entry;
  // All 8 bytes are copied and none need be zero, so `method` is not a C string and its readers
  // must stop at 8 by themselves.
  std::memcpy(entry.method, fields.method, 8);
  entry.position = static_cast<std::uint32_t>(fields.position);
  entry.packedSize = static_cast<std::uint32_t>(fields.packedSize);
  entry.unpackedSize = static_cast<std::uint32_t>(fields.unpackedSize);
  // Counts the record's own name units, bytes in the ANSI layout and 16-bit units in the Unicode
  // one. A name that fills the field gives kRecordNameSize.
  nameLength = 0;
  while (nameLength < vesmar::kRecordNameSize && fields.fileName[nameLength] != 0) ++nameLength;
  return entry;
}

}  // namespace

// The caller must supply a whole record of readable bytes, as DecodeList does by checking the
// remaining size first. Copying into a local means `record` needs no particular alignment.
EntryRecord DecodeFileInfoRecord(const std::uint8_t* record) {
  vesmar::FileInfoRecord fields;
  std::memcpy(&fields, record, sizeof fields);
  std::size_t length = 0;
  EntryRecord entry = DecodeCommonFields(fields, length);
  entry.rawName.assign(fields.fileName, length);
  entry.fileName = DecodedName(entry.rawName);
  return entry;
}

EntryRecord DecodeFileInfoRecordW(const std::uint8_t* record) {
  vesmar::FileInfoRecordW fields;
  std::memcpy(&fields, record, sizeof fields);
  std::size_t length = 0;
  EntryRecord entry = DecodeCommonFields(fields, length);
  // The wide name goes back to stored bytes first and is then decoded as in the ANSI path, so
  // `rawName` is the one source of `fileName` in both.
  entry.rawName = StoredNameOfWide(std::u16string(fields.fileName, length));
  entry.fileName = DecodedName(entry.rawName);
  return entry;
}

std::string MethodText(const EntryRecord& entry) {
  // Trims zeros from the end instead of stopping at the first one, so a zero between other bytes
  // stays visible: 'A', 0, 'B' and five zeros give A\x00B. Eight zeros give an empty text.
  std::size_t end = 8;
  while (end > 0 && entry.method[end - 1] == 0) --end;
  std::string text;
  for (std::size_t i = 0; i < end; ++i) {
    std::uint8_t byte = entry.method[i];
    // The backslash is escaped too, as \x5C, so that one in the data cannot be mistaken for the
    // start of an escape.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text;
}

std::string PrintableName(const std::string& name) {
  std::string text;
  for (char c : name) {
    // Where char is signed, bytes from 0x80 up would compare as negative and be escaped. The cast
    // lets the bytes of UTF-8 characters pass through unchanged.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    } else {
      text += c;
    }
  }
  return text;
}

// The fourth byte must be zero, so CZ1 followed by another character is refused; the last four
// bytes are not looked at.
bool IsCzPicture(const EntryRecord& entry) {
  return entry.method[0] == 'C' && entry.method[1] == 'Z' && entry.method[2] >= '0' &&
         entry.method[2] <= '4' && entry.method[3] == 0;
}

bool CheckInputFile(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code code;
  // With `code` given, a failed query does not throw. A missing path passes both type checks below
  // and is reported by the open, which supplies the system's reason.
  const fs::file_status status = fs::status(PathOf(path), code);
  if (fs::is_directory(status)) {
    error = ShownPath(path) + ": is a directory, not a file";
    return false;
  }
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    error = ShownPath(path) + ": not a regular file";
    return false;
  }
  std::string reason;
  vesmar::ScopedFile probe(OpenForReading(path, reason));
  if (!probe.IsOpen()) {
    error = ShownPath(path) + ": cannot be opened: " + reason;
    return false;
  }
  return true;
}

bool ReadHead(const std::string& path, std::vector<std::uint8_t>& head, std::size_t& length,
              std::string& error) {
  // The zeros put in here are the padding for a short file; `head` keeps its full size whatever is
  // read.
  head.assign(2048, 0);
  length = 0;
  std::string reason;
  vesmar::ScopedFile file(OpenForReading(path, reason));
  if (!file.IsOpen()) {
    error = ShownPath(path) + ": cannot be opened: " + reason;
    return false;
  }
  std::uint32_t total = 0;
  // A read may return less than was asked, so it repeats until the buffer is full or a read gives
  // 0 bytes. A file of 1,500 bytes ends with `length` 1500 and 548 zeros after it; an empty file
  // succeeds with `length` 0.
  while (total < head.size()) {
    std::uint32_t got = 0;
    if (!vesmar::ReadFileSome(file.Get(), head.data() + total,
                              static_cast<std::uint32_t>(head.size()) - total, got)) {
      error = ShownPath(path) + ": cannot be read: " + LastSystemErrorText();
      return false;
    }
    if (got == 0) break;
    total += got;
  }
  length = total;
  return true;
}

bool ListArchive(const PluginApi& api, const std::string& path, std::vector<EntryRecord>& entries,
                 std::string& error) {
  entries.clear();
  if (!CheckInputFile(path, error)) return false;
  std::vector<std::uint8_t> head;
  std::size_t length = 0;
  if (!ReadHead(path, head, length, error)) return false;
  PluginTarget target;
  if (!TargetOf(api, path, target, error)) return false;
  // Only 1 counts as yes; any other answer takes the failure path.
  if (PluginIsSupported(api, target, head.data()) != 1) {
    // IsSupported only answers yes or no; the listing says why, where it fails.
    std::vector<EntryRecord> none;
    // This call is made for its reason alone, and its records are dropped. If it gives no reason,
    // even by succeeding, the general hint is used.
    const PluginResult why = PluginListArchive(api, target, none);
    error = ShownPath(path) + ": not an archive the plug-in supports";
    error += why.why.empty() ? " (it takes *.pak files with a valid header)" : Explained(why);
    return false;
  }
  const PluginResult listed = PluginListArchive(api, target, entries);
  if (!listed.Failed()) return true;
  // Explained brings its own leading colon or space, so the message ends without punctuation here.
  error = ShownPath(path) + ": the plug-in cannot list this archive" + Explained(listed);
  return false;
}

bool IsArchiveFile(const PluginApi& api, const std::string& path) {
  std::error_code code;
  // Returns early for a pattern that names no file, without opening anything or calling the
  // plug-in.
  if (!std::filesystem::is_regular_file(PathOf(path), code)) return false;
  std::vector<std::uint8_t> head;
  std::size_t length = 0;
  std::string ignored;
  PluginTarget target;
  // The order matters: each step uses what the one before it filled in, and && stops at the first
  // failure.
  return ReadHead(path, head, length, ignored) && TargetOf(api, path, target, ignored) &&
         PluginIsSupported(api, target, head.data()) == 1;
}

std::string ResultCodeText(std::int32_t code) {
  // Stays in place for codes without a case, so 5 gives "result 5, unexpected".
  const char* meaning = "unexpected";
  switch (code) {
    case 0:
      meaning = "success";
      break;
    case -1:
      meaning = "not implemented";
      break;
    case 2:
      meaning = "unknown format";
      break;
    case 4:
      meaning = "out of memory";
      break;
    case 6:
      meaning = "read failure";
      break;
    case 8:
      meaning = "failure";
      break;
    default:
      break;
  }
  return "result " + std::to_string(code) + ", " + meaning;
}

}  // namespace vesmar_cli
