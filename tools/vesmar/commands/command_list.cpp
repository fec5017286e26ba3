// vesmar list: the archive's records as the plug-in returns them, with what
// the host reads of each entry's head (CZ picture size and depth), as a table
// with a totals line for people or as JSON for scripts. Names are shown
// decoded to UTF-8; JSON also gives each name's stored bytes in hex. Several
// archives are listed one block each, as unzip -l lists them, then a grand
// total; a pattern that finds nothing in any of them is named on stderr.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "commands/archive_arguments.h"
#include "commands/commands.h"
#include "host/archive_inspection.h"
#include "host/archive_listing.h"
#include "host/plugin_calls.h"
#include "output/output_names.h"
#include "output/size_text.h"
#include "system/native_files.h"
#include "text/entry_patterns.h"

namespace vesmar_cli {

namespace {

// The names the plug-in answers without listing them.
constexpr const char* kVirtualNames[] = {
    "#kuro.bmp4d",    "#siro.bmp4d",    "#tate_1.bmp4d",      "#tate_2.bmp4d",   "#tate_3.bmp4d",
    "#tate_1y.bmp4d", "#tate_2y.bmp4d", "#tate_3y.bmp4d",     "#d_002a.bmp4d",   "#r2_30.bmp4d",
    "#fly_04.bmp4d",  "#fly_05.bmp4d",  "#tt_tta_bg02.bmp4d", "#lb_bg001.bmp4d", "#cgkg24h2.bmp4d",
};

struct Row {
  EntryRecord record;
  bool isVirtual = false;
  bool hasPicture = false;
  CzSummary picture;
};

std::string JsonString(const std::string& bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte != 0x7F) {
      out += c;  // UTF-8 passes as it is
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

std::string HexOf(const std::string& text) {
  return Hex(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string TitleText(const ArchiveInspection& inspection) {
  if (inspection.profile < 0) return std::string();
  return "title profile " + std::to_string(inspection.profile) + ", " + inspection.kind +
         " archive";
}

void PrintJson(const std::string& path, const std::vector<Row>& rows,
               const ArchiveInspection* inspection, std::uint64_t totalBytes,
               std::size_t storedCount) {
  std::printf("{\"archive\": %s,\n", JsonString(path).c_str());
  if (inspection != nullptr && inspection->profile >= 0) {
    std::printf(" \"title\": {\"profile\": %d, \"kind\": %s},\n", inspection->profile,
                JsonString(inspection->kind).c_str());
  } else {
    std::printf(" \"title\": null,\n");
  }
  std::printf(" \"entries\": [");
  bool first = true;
  for (const Row& row : rows) {
    const EntryRecord& entry = row.record;
    std::printf(
        "%s\n  {\"index\": %llu, \"name\": %s, \"rawName\": \"%s\", \"virtual\": %s, "
        "\"size\": %u, \"unpackedSize\": %u, \"method\": %s, \"methodHex\": \"%s\", "
        "\"position\": %u",
        first ? "" : ",", static_cast<unsigned long long>(entry.listIndex),
        JsonString(entry.fileName).c_str(), HexOf(entry.rawName).c_str(),
        row.isVirtual ? "true" : "false", entry.packedSize, entry.unpackedSize,
        JsonString(MethodText(entry)).c_str(), Hex(entry.method, 8).c_str(), entry.position);
    if (row.hasPicture) {
      std::printf(
          ", \"picture\": {\"format\": \"CZ%d\", \"width\": %d, \"height\": %d, "
          "\"bitsPerPixel\": %d}",
          row.picture.format, row.picture.width, row.picture.height, row.picture.bitsPerPixel);
    }
    std::printf("}");
    first = false;
  }
  std::printf("\n ],\n \"totals\": {\"entries\": %zu, \"bytes\": %llu}}\n", storedCount,
              static_cast<unsigned long long>(totalBytes));
}

std::string SizeText(std::uint64_t bytes, bool human) {
  return human ? HumanBytes(bytes) : std::to_string(bytes);
}

std::string PictureText(const Row& row) {
  if (row.isVirtual) return "virtual";
  if (!row.hasPicture) return "";
  return std::to_string(row.picture.width) + "x" + std::to_string(row.picture.height) + "x" +
         std::to_string(row.picture.bitsPerPixel);
}

void PrintText(const std::vector<Row>& rows, const ArchiveInspection* inspection,
               std::uint64_t totalBytes, std::size_t storedCount, bool human,
               const std::vector<std::string>& offered) {
  std::size_t sizeWidth = 4;
  std::size_t methodWidth = 6;
  std::size_t pictureWidth = 7;
  for (const Row& row : rows) {
    sizeWidth = std::max(sizeWidth, SizeText(row.record.packedSize, human).size());
    methodWidth = std::max(methodWidth, MethodText(row.record).size());
    pictureWidth = std::max(pictureWidth, PictureText(row).size());
  }
  sizeWidth = std::max(sizeWidth, SizeText(totalBytes, human).size());
  const int sw = static_cast<int>(sizeWidth), mw = static_cast<int>(methodWidth),
            pw = static_cast<int>(pictureWidth);
  std::printf("%*s  %-*s  %-*s  %-10s  %s\n", sw, "SIZE", mw, "FORMAT", pw, "PICTURE", "POSITION",
              "NAME");
  for (const Row& row : rows) {
    char position[16];
    std::snprintf(position, sizeof position, "0x%08X", row.record.position);
    std::printf("%*s  %-*s  %-*s  %-10s  %s\n", sw, SizeText(row.record.packedSize, human).c_str(),
                mw, MethodText(row.record).c_str(), pw, PictureText(row).c_str(), position,
                PrintableName(row.record.fileName).c_str());
  }
  std::printf("%*s  %s\n", sw, SizeText(totalBytes, human).c_str(),
              (std::to_string(storedCount) + (storedCount == 1 ? " entry" : " entries")).c_str());
  if (inspection != nullptr && inspection->profile >= 0) {
    std::printf("Recognised as %s", TitleText(*inspection).c_str());
    if (!offered.empty()) {
      std::printf("; it offers %zu virtual picture%s:", offered.size(),
                  offered.size() == 1 ? "" : "s");
      for (const std::string& name : offered) std::printf(" %s", name.c_str());
    }
    std::printf("\n");
  }
}

// What the blocks of several archives add up to.
struct ListTotals {
  std::size_t archives = 0;  // listed
  std::size_t entries = 0;
  std::uint64_t bytes = 0;
};

// One archive's block: its table with its totals line, or its JSON object.
// Adds to `grand` and marks in `matched` each pattern that selected an entry.
// False after the reason it cannot be listed was printed.
bool ListBlock(const CommandLine& line, const PluginApi& api, const std::string& path,
               const std::vector<std::string>& patterns, std::vector<bool>& matched,
               ListTotals& grand) {
  std::vector<EntryRecord> entries;
  std::string error;
  if (!ListArchive(api, path, entries, error)) {
    PrintError(error);
    return false;
  }
  PluginTarget target;
  if (!TargetOf(api, path, target, error)) {
    PrintError(error);
    return false;
  }
  ArchiveInspection inspection;
  const bool inspected =
      InspectArchive(path, inspection) && inspection.heads.size() == entries.size();

  auto selected = [&](const std::string& name) {
    if (patterns.empty()) return true;
    bool any = false;
    for (std::size_t p = 0; p < patterns.size(); ++p) {
      if (MatchesPattern(patterns[p], name) || MatchesPattern(patterns[p], StemOf(name))) {
        matched[p] = true;
        any = true;
      }
    }
    return any;
  };
  std::vector<Row> rows;
  std::uint64_t totalBytes = 0;
  std::size_t storedCount = 0;
  for (const EntryRecord& entry : entries) {
    if (!selected(entry.fileName)) continue;
    Row row;
    row.record = entry;
    if (inspected && IsCzPicture(entry)) {
      const EntryHead& head = inspection.heads[entry.listIndex];
      row.hasPicture = SummarizeCz(head.bytes, head.length, row.picture);
    }
    totalBytes += entry.packedSize;
    ++storedCount;
    rows.push_back(row);
  }
  // The virtual pictures the plug-in offers for this archive.
  std::vector<std::string> offered;
  for (const char* name : kVirtualNames) {
    EntryRecord found;
    if (PluginLookUp(api, target, name, found).Failed()) continue;
    offered.push_back(name);
    if (line.Has("virtual") || line.Has("json")) {
      if (!selected(name)) continue;
      Row row;
      row.record = found;
      row.record.listIndex = entries.size() + (offered.size() - 1);
      row.isVirtual = true;
      rows.push_back(row);
    }
  }
  if (line.Has("json")) {
    PrintJson(path, rows, inspected ? &inspection : nullptr, totalBytes, storedCount);
  } else {
    PrintText(rows, inspected ? &inspection : nullptr, totalBytes, storedCount,
              line.Has("human-readable"), offered);
  }
  ++grand.archives;
  grand.entries += storedCount;
  grand.bytes += totalBytes;
  return true;
}

}  // namespace

int RunList(const CommandLine& line, const PluginApi& api) {
  ArchiveArguments sorted;
  std::string error;
  if (!SortArchiveArguments(api, line, "list", sorted, error)) {
    PrintUsageError(error, "list");
    return ExitUsage;
  }
  const bool several = sorted.archives.size() > 1;
  const bool json = line.Has("json");
  std::vector<bool> matched(sorted.patterns.size(), false);
  ListTotals grand;
  std::size_t unreadable = 0;
  for (const std::string& archive : sorted.archives) {
    if (several && !json) {
      // As ls names each folder: a blank line between blocks.
      std::printf("%s%s:\n", &archive == &sorted.archives.front() ? "" : "\n",
                  PrintableName(ShownPath(archive)).c_str());
    }
    std::fflush(stdout);
    if (!ListBlock(line, api, archive, sorted.patterns, matched, grand)) ++unreadable;
  }
  if (several && !json) {
    const bool human = line.Has("human-readable");
    std::printf("\ntotal: %zu %s (%s%s) in %zu archive%s\n", grand.entries,
                grand.entries == 1 ? "entry" : "entries", SizeText(grand.bytes, human).c_str(),
                human ? "" : " bytes", grand.archives, grand.archives == 1 ? "" : "s");
  }
  std::size_t unmatched = 0;
  if (grand.archives != 0) {
    for (std::size_t p = 0; p < sorted.patterns.size(); ++p) {
      if (matched[p]) continue;
      ++unmatched;
      std::string message = PrintableName(sorted.patterns[p]) + ": no entry matches this pattern";
      if (several) {
        message += grand.archives == 1
                       ? std::string(" in the archive read")
                       : " in any of the " + std::to_string(grand.archives) + " archives read";
      }
      PrintError(message);
    }
  }
  return unreadable == 0 && unmatched == 0 ? ExitOk : ExitFailed;
}

}  // namespace vesmar_cli
