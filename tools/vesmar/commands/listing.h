// One archive's listing as "vesmar list" shows it, built once and printed in
// any of its forms (the table, names alone, JSON schema 1; docs/list-schema.json),
// so that every form holds the same rows and the same totals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/archive_inspection.h"
#include "host/archive_listing.h"
#include "host/plugin_api.h"
#include "host/virtual_pictures.h"

namespace vesmar_cli {

struct ListingRow {
  EntryRecord record;  // as GetArchiveInfo listed it, or GetFileInfo answered for a virtual name
  bool isVirtual = false;
  bool hasCz = false;  // a stored CZ picture whose header reads
  CzSummary cz;
  VirtualPicture virtualPicture;  // virtual rows
  bool sizeKnown = true;
  std::uint64_t size = 0;        // the bytes extract writes: raw (audio unwrapped), or the BMP
  std::uint64_t storedSize = 0;  // the bytes in the archive; 0 for virtual rows
};

struct ArchiveListing {
  std::string path;
  std::int32_t profile = -1;         // the title recognised, or -1
  std::string kind;                  // its archive kind
  std::vector<std::string> offered;  // the virtual pictures the plug-in answers for it
  std::vector<ListingRow> rows;      // stored entries in listing order, then virtual pictures
  std::size_t entryCount = 0;        // stored rows
  std::size_t virtualCount = 0;      // virtual rows
  std::uint64_t bytes = 0;           // the sizes of the rows, where known
  std::uint64_t storedBytes = 0;
  std::vector<bool> matched;       // for each pattern of the request: whether it selected a row
  std::vector<bool> namesVirtual;  // ... whether it names an offered virtual picture not listed
};

struct ListingRequest {
  std::vector<std::string> patterns;  // empty: every entry
  bool virtualRows = false;           // the offered virtual pictures as rows too
};

// Lists `path` through the plug-in and reads what it does not tell from the
// archive itself; false with `error` when the plug-in cannot list it.
bool BuildListing(const PluginApi& api, const std::string& path, const ListingRequest& request,
                  ArchiveListing& listing, std::string& error);

struct TextStyle {
  bool human = false;       // -h: 1.5K, 234M
  bool longFormat = false;  // -l: the stored size beside the written one
};

// The table with its totals line and the title's line below.
void PrintListingText(const ArchiveListing& listing, const TextStyle& style);
// -1: the names alone, one a line.
void PrintListingNames(const ArchiveListing& listing);
// --json: one object of schema 1.
void PrintListingJson(const ArchiveListing& listing);

}  // namespace vesmar_cli
