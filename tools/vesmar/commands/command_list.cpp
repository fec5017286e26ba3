// vesmar list: the archive's records as the plug-in returns them, with what
// the host reads of each entry's head (CZ picture size and depth), as a table
// with a totals line for people or as JSON for scripts. Names are shown
// decoded to UTF-8; JSON also gives each name's stored bytes in hex.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "host/archive_inspection.h"
#include "host/archive_listing.h"
#include "host/plugin_calls.h"
#include "output/output_names.h"
#include "output/size_text.h"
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

}  // namespace

int RunList(const CommandLine& line, const PluginApi& api) {
  if (line.positional.empty()) {
    PrintUsageError("list needs an ARCHIVE", "list");
    return ExitUsage;
  }
  const std::string& path = line.positional[0];
  const std::vector<std::string> patterns(line.positional.begin() + 1, line.positional.end());
  std::vector<EntryRecord> entries;
  std::string error;
  if (!ListArchive(api, path, entries, error)) {
    PrintError(error);
    return ExitFailed;
  }
  PluginTarget target;
  if (!TargetOf(api, path, target, error)) {
    PrintError(error);
    return ExitFailed;
  }
  ArchiveInspection inspection;
  const bool inspected =
      InspectArchive(path, inspection) && inspection.heads.size() == entries.size();

  auto selected = [&](const std::string& name) {
    if (patterns.empty()) return true;
    for (const std::string& pattern : patterns) {
      if (MatchesPattern(pattern, name) || MatchesPattern(pattern, StemOf(name))) return true;
    }
    return false;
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
  bool matchedNothing = !patterns.empty() && rows.empty();
  if (line.Has("json")) {
    PrintJson(path, rows, inspected ? &inspection : nullptr, totalBytes, storedCount);
  } else {
    PrintText(rows, inspected ? &inspection : nullptr, totalBytes, storedCount,
              line.Has("human-readable"), offered);
  }
  if (matchedNothing) {
    PrintError("no entry matches the pattern(s) given");
    return ExitFailed;
  }
  return ExitOk;
}

}  // namespace vesmar_cli
