// vesmar list: the archive's records as the plug-in returns them, as aligned
// text for people or as JSON for scripts. Names are bytes; JSON shows bytes
// above 0x7F as the code points U+0080..U+00FF so that nothing is lost.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "archive_listing.h"
#include "commands.h"

namespace vesmar_cli {

namespace {

// Prints an archive's records in the order ListArchive delivers them, as JSON or as a table.
// RunList checks the arguments, fetches all records first and only then picks a printer, so a
// failed listing leaves nothing half printed on stdout. The JSON path escapes the names byte by
// byte, while the table passes them through PrintableName.
std::string JsonString(const std::string& bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    }
  }
  return out + "\"";
}

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
  std::string out;
  char pair[3];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    out += pair;
  }
  return out;
}

void PrintJson(const std::vector<EntryRecord>& entries) {
  std::printf("[");
  for (const EntryRecord& entry : entries) {
    // The comma goes before each entry except the one whose listIndex is 0, so the output is valid
    // only if that entry comes first.
    std::printf(
        "%s\n  {\"index\": %llu, \"name\": %s, \"size\": %u, \"unpackedSize\": %u, "
        "\"method\": %s, \"methodHex\": \"%s\", \"position\": %u}",
        entry.listIndex == 0 ? "" : ",", static_cast<unsigned long long>(entry.listIndex),
        JsonString(entry.fileName).c_str(), entry.packedSize, entry.unpackedSize,
        JsonString(MethodText(entry)).c_str(), Hex(entry.method, 8).c_str(), entry.position);
  }
  std::printf("\n]\n");
}

void PrintText(const std::vector<EntryRecord>& entries) {
  // Starts at 4 to fit the heading NAME and is capped at 40. A longer name is not cut; it only
  // pushes the rest of its own row to the right.
  std::size_t nameWidth = 4;
  for (const EntryRecord& entry : entries) nameWidth = std::max(nameWidth, entry.fileName.size());
  nameWidth = std::min<std::size_t>(nameWidth, 40);
  const int width = static_cast<int>(nameWidth);
  std::printf("%-*s  %10s  %-8s  %s\n", width, "NAME", "SIZE", "METHOD", "POSITION");
  for (const EntryRecord& entry : entries) {
    std::printf("%-*s  %10u  %-8s  0x%08X\n", width, PrintableName(entry.fileName).c_str(),
                entry.packedSize, MethodText(entry).c_str(), entry.position);
  }
}

}  // namespace

int RunList(const CommandLine& line, const PluginApi& api) {
  if (line.positional.size() != 1) {
    PrintError("list takes exactly one ARCHIVE");
    return ExitUsage;
  }
  std::vector<EntryRecord> entries;
  std::string error;
  if (!ListArchive(api, line.positional[0], entries, error)) {
    PrintError(error);
    return ExitFailed;
  }
  if (line.Has("json")) {
    PrintJson(entries);
  } else {
    PrintText(entries);
  }
  return ExitOk;
}

}  // namespace vesmar_cli
