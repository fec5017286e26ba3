// vesmar list: the archive's entries as the plug-in lists them, with what the
// host reads of each (CZ picture size and depth, what a virtual picture will
// be), as a table for people, names alone, or JSON for scripts; listing.h
// builds the rows once for all three.
#include "commands/commands.h"
#include "commands/listing.h"

namespace vesmar_cli {

int RunList(const CommandLine& line, const PluginApi& api) {
  if (line.positional.empty()) {
    PrintUsageError("list needs an ARCHIVE", "list");
    return ExitUsage;
  }
  if (line.Has("names") && line.Has("json")) {
    PrintUsageError("-1 (--names) and --json exclude each other", "list");
    return ExitUsage;
  }
  const std::string& path = line.positional[0];
  ListingRequest request;
  request.patterns.assign(line.positional.begin() + 1, line.positional.end());
  request.virtualRows = line.Has("virtual");
  ArchiveListing listing;
  std::string error;
  if (!BuildListing(api, path, request, listing, error)) {
    PrintError(error);
    return ExitFailed;
  }
  if (line.Has("json")) {
    PrintListingJson(listing);
  } else if (line.Has("names")) {
    PrintListingNames(listing);
  } else {
    PrintListingText(listing, TextStyle{line.Has("human-readable"), line.Has("long")});
  }
  if (!request.patterns.empty() && listing.rows.empty()) {
    PrintError("no entry matches the pattern(s) given");
    return ExitFailed;
  }
  return ExitOk;
}

}  // namespace vesmar_cli
