// Building one archive's listing: the plug-in's records, each stored CZ
// picture's header read by the host, and for virtual pictures what the
// library's own rule lookup says they will be.
#include "commands/listing.h"

#include "host/plugin_calls.h"
#include "output/output_names.h"
#include "text/entry_patterns.h"

namespace vesmar_cli {

namespace {

// Whether `name` is selected; every pattern that selects it is marked.
bool Selected(const std::vector<std::string>& patterns, const std::string& name,
              std::vector<bool>& matched) {
  // With no patterns `matched` is empty too, and it is not touched. Otherwise it needs one element
  // per pattern, as BuildListing sets up.
  if (patterns.empty()) return true;
  bool any = false;
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    if (MatchesPattern(patterns[p], name) || MatchesPattern(patterns[p], StemOf(name))) {
      matched[p] = true;
      any = true;
    }
  }
  return any;
}

void Count(const ListingRow& row, ArchiveListing& listing) {
  if (row.isVirtual) {
    ++listing.virtualCount;
  } else {
    ++listing.entryCount;
  }
  // An unknown size is left out of the total instead of counting as a real 0, so `bytes` covers
  // the rows with a known size only.
  if (row.sizeKnown) listing.bytes += row.size;
  listing.storedBytes += row.storedSize;
}

}  // namespace

bool BuildListing(const PluginApi& api, const std::string& path, const ListingRequest& request,
                  ArchiveListing& listing, std::string& error) {
  listing = ArchiveListing{};
  listing.path = path;
  listing.matched.assign(request.patterns.size(), false);
  listing.namesVirtual.assign(request.patterns.size(), false);
  std::vector<EntryRecord> entries;
  if (!ListArchive(api, path, entries, error)) return false;
  PluginTarget target;
  if (!TargetOf(api, path, target, error)) return false;
  ArchiveInspection inspection;
  // Inspection is optional: without it the rows still come from the plug-in, but lack CZ headers
  // and virtual picture details. Heads are looked up by listIndex, hence the equal counts.
  const bool inspected =
      InspectArchive(path, inspection) && inspection.heads.size() == entries.size();
  if (inspected) {
    listing.profile = inspection.profile;
    listing.kind = inspection.kind;
  }

  for (const EntryRecord& entry : entries) {
    if (!Selected(request.patterns, entry.fileName, listing.matched)) continue;
    ListingRow row;
    row.record = entry;
    row.size = entry.unpackedSize;
    row.storedSize = entry.packedSize;
    if (inspected && IsCzPicture(entry)) {
      const EntryHead& head = inspection.heads[entry.listIndex];
      row.hasCz = SummarizeCz(head.bytes, head.length, row.cz);
    }
    Count(row, listing);
    listing.rows.push_back(row);
  }
  for (const std::string& name : VirtualPictureNames()) {
    EntryRecord found;
    if (PluginLookUp(api, target, name, found).Failed()) continue;
    // Recorded before any pattern is applied, so `offered` names every virtual picture the plug-in
    // answers for, whatever was asked.
    listing.offered.push_back(name);
    if (!request.virtualRows) {
      // Called for its marks alone. They let a caller tell a pattern that names an unlisted
      // virtual picture from one that names nothing.
      Selected(request.patterns, name, listing.namesVirtual);
      continue;
    }
    if (!Selected(request.patterns, name, listing.matched)) continue;
    ListingRow row;
    row.record = found;
    // Numbering goes on after the stored entries and counts filtered pictures too: with 10
    // entries, the second offered picture gets 11 even if the first was not selected.
    row.record.listIndex = entries.size() + (listing.offered.size() - 1);
    row.isVirtual = true;
    if (inspected) row.virtualPicture = DescribeVirtualPicture(inspection, found.position);
    row.sizeKnown = row.virtualPicture.state == VirtualState::Available;
    row.size = row.virtualPicture.bmpBytes;
    Count(row, listing);
    listing.rows.push_back(row);
  }
  return true;
}

}  // namespace vesmar_cli
