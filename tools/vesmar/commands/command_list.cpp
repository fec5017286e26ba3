// vesmar list: the archive's entries as the plug-in lists them, with what the
// host reads of each (CZ picture size and depth, what a virtual picture will
// be), as a table for people, names alone, or JSON for scripts; listing.h
// builds the rows once for all three. Several archives are listed one block
// each, as unzip -l lists them, then a grand total; a pattern that finds
// nothing in any of them is named on stderr.
#include <cstdio>
#include <string>
#include <vector>

#include "commands/archive_arguments.h"
#include "commands/commands.h"
#include "commands/listing.h"
#include "host/archive_listing.h"
#include "output/output_names.h"
#include "output/size_text.h"
#include "system/native_files.h"

namespace vesmar_cli {

namespace {

struct ListTotals {
  std::size_t archives = 0;
  std::size_t entries = 0;
  std::size_t virtualPictures = 0;
  std::uint64_t bytes = 0;
};

std::string SizeText(std::uint64_t bytes, bool human) {
  return human ? HumanBytes(bytes) : std::to_string(bytes);
}

// One archive's block; false after the reason it cannot be listed was printed.
bool ListBlock(const CommandLine& line, const PluginApi& api, const std::string& path,
               const std::vector<std::string>& patterns, std::vector<bool>& matched,
               std::vector<bool>& namesVirtual, ListTotals& grand) {
  ListingRequest request;
  request.patterns = patterns;
  request.virtualRows = line.Has("virtual");
  ArchiveListing listing;
  std::string error;
  if (!BuildListing(api, path, request, listing, error)) {
    PrintError(error);
    return false;
  }
  if (line.Has("json")) {
    PrintListingJson(listing);
  } else if (line.Has("names")) {
    PrintListingNames(listing);
  } else {
    PrintListingText(listing, TextStyle{line.Has("human-readable"), line.Has("long")});
  }
  for (std::size_t p = 0; p < matched.size(); ++p) {
    if (listing.matched[p]) matched[p] = true;
    if (listing.namesVirtual[p]) namesVirtual[p] = true;
  }
  ++grand.archives;
  grand.entries += listing.entryCount;
  grand.virtualPictures += listing.virtualCount;
  grand.bytes += listing.bytes;
  return true;
}

}  // namespace

int RunList(const CommandLine& line, const PluginApi& api) {
  if (line.Has("names") && line.Has("json")) {
    PrintUsageError("-1 (--names) and --json exclude each other", "list");
    return ExitUsage;
  }
  ArchiveArguments sorted;
  std::string error;
  if (!SortArchiveArguments(api, line, "list", sorted, error)) {
    PrintUsageError(error, "list");
    return ExitUsage;
  }
  const bool several = sorted.archives.size() > 1;
  // Blocks headed by their archive's name, and a grand total, in the table
  // alone: names and JSON stay what a script reads of one archive each.
  const bool table = !line.Has("json") && !line.Has("names");
  std::vector<bool> matched(sorted.patterns.size(), false);
  std::vector<bool> namesVirtual(sorted.patterns.size(), false);
  ListTotals grand;
  std::size_t unreadable = 0;
  for (const std::string& archive : sorted.archives) {
    if (several && table) {
      // As ls names each folder: a blank line between blocks.
      std::printf("%s%s:\n", &archive == &sorted.archives.front() ? "" : "\n",
                  PrintableName(ShownPath(archive)).c_str());
    }
    std::fflush(stdout);
    if (!ListBlock(line, api, archive, sorted.patterns, matched, namesVirtual, grand)) ++unreadable;
  }
  if (several && table) {
    const bool human = line.Has("human-readable");
    std::string virtualPart;
    if (grand.virtualPictures != 0) {
      virtualPart = ", " + std::to_string(grand.virtualPictures) + " virtual picture" +
                    (grand.virtualPictures == 1 ? "" : "s");
    }
    std::printf("\ntotal: %zu %s%s (%s%s) in %zu archive%s\n", grand.entries,
                grand.entries == 1 ? "entry" : "entries", virtualPart.c_str(),
                SizeText(grand.bytes, human).c_str(), human ? "" : " bytes", grand.archives,
                grand.archives == 1 ? "" : "s");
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
      if (namesVirtual[p]) message += " (the virtual pictures it names are rows with --virtual)";
      PrintError(message);
    }
  }
  return unreadable == 0 && unmatched == 0 ? ExitOk : ExitFailed;
}

}  // namespace vesmar_cli
