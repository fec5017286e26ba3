// The listing for people: a table whose SIZE is what extract writes (STORED,
// under -l, what the archive holds), a totals line that counts entries and
// virtual pictures apart, and the title's line; and the names alone for -1.
#include <algorithm>
#include <cstdio>

#include "commands/listing.h"
#include "output/size_text.h"

namespace vesmar_cli {

namespace {

// Prints a finished ArchiveListing as an aligned table or as bare names. PrintListingText goes
// over the rows twice, first to measure the columns and then to print them, and both passes take
// their cells from the same helpers, so a width fits the text it was measured for. The human flag
// has to be the same in both passes for that reason. Nothing in the listing is changed, and totals
// are taken from it, not added up again.
std::string SizeText(std::uint64_t bytes, bool human) {
  return human ? HumanBytes(bytes) : std::to_string(bytes);
}

// A dash marks a size that is not known, which keeps it apart from a real size of 0.
std::string RowSize(const ListingRow& row, bool human) {
  return row.sizeKnown ? SizeText(row.size, human) : "-";
}

std::string RowStored(const ListingRow& row, bool human) {
  return row.isVirtual ? "-" : SizeText(row.storedSize, human);
}

std::string Dimensions(int width, int height, int bitsPerPixel) {
  return std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(bitsPerPixel);
}

// Virtual rows are described by their state and stored rows by their CZ header; a stored row
// without a readable header gets an empty cell.
std::string PictureText(const ListingRow& row) {
  if (row.isVirtual) {
    switch (row.virtualPicture.state) {
      case VirtualState::Available:
        return Dimensions(row.virtualPicture.width, row.virtualPicture.height,
                          row.virtualPicture.bitsPerPixel);
      case VirtualState::Missing:
        return "not available";
      case VirtualState::Unknown:
        return "virtual";
    }
  }
  return row.hasCz ? Dimensions(row.cz.width, row.cz.height, row.cz.bitsPerPixel) : "";
}

// Only exactly 1 takes the singular: "1 entry", but "0 entries".
std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

void PrintListingText(const ArchiveListing& listing, const TextStyle& style) {
  const bool human = style.human;
  // The starting widths are the lengths of the headings SIZE, STORED, FORMAT and PICTURE, so short
  // cells cannot push a heading out of line.
  std::size_t sizeWidth = 4;
  std::size_t storedWidth = 6;
  std::size_t methodWidth = 6;
  std::size_t pictureWidth = 7;
  for (const ListingRow& row : listing.rows) {
    sizeWidth = std::max(sizeWidth, RowSize(row, human).size());
    storedWidth = std::max(storedWidth, RowStored(row, human).size());
    methodWidth = std::max(methodWidth, MethodText(row.record).size());
    pictureWidth = std::max(pictureWidth, PictureText(row).size());
  }
  // A total can be wider than any row: 60000 and 50000 add up to 110000, six digits over five.
  sizeWidth = std::max(sizeWidth, SizeText(listing.bytes, human).size());
  storedWidth = std::max(storedWidth, SizeText(listing.storedBytes, human).size());
  // The * in a printf format reads an int, so passing a size_t there would be undefined.
  const int sw = static_cast<int>(sizeWidth), tw = static_cast<int>(storedWidth),
            mw = static_cast<int>(methodWidth), pw = static_cast<int>(pictureWidth);
  // The heading, the rows and the totals all go through here, which keeps them in the same
  // columns. The stored text is ignored without -l.
  auto sizes = [&](const std::string& size, const std::string& stored) {
    if (style.longFormat) {
      std::printf("%*s  %*s  ", sw, size.c_str(), tw, stored.c_str());
    } else {
      std::printf("%*s  ", sw, size.c_str());
    }
  };
  sizes("SIZE", "STORED");
  std::printf("%-*s  %-*s  %-10s  %s\n", mw, "FORMAT", pw, "PICTURE", "POSITION", "NAME");
  for (const ListingRow& row : listing.rows) {
    // The prefix and eight digits make ten characters, the width of the POSITION column, plus the
    // terminator.
    char position[16];
    std::snprintf(position, sizeof position, "0x%08X", row.record.position);
    sizes(RowSize(row, human), RowStored(row, human));
    std::printf("%-*s  %-*s  %-10s  %s\n", mw, MethodText(row.record).c_str(), pw,
                PictureText(row).c_str(), position, PrintableName(row.record.fileName).c_str());
  }
  std::string counts = Counted(listing.entryCount, "entry", "entries");
  if (listing.virtualCount > 0) {
    counts += ", " + Counted(listing.virtualCount, "virtual picture", "virtual pictures");
  }
  sizes(SizeText(listing.bytes, human), SizeText(listing.storedBytes, human));
  std::printf("%s\n", counts.c_str());
  // The offered names are listed even when they are not rows of the table, so the reader learns
  // what can be asked for.
  if (listing.profile >= 0) {
    std::printf("Recognised as title profile %d, %s archive", listing.profile,
                listing.kind.c_str());
    if (!listing.offered.empty()) {
      std::printf("; it offers %s:",
                  Counted(listing.offered.size(), "virtual picture", "virtual pictures").c_str());
      for (const std::string& name : listing.offered) std::printf(" %s", name.c_str());
    }
    std::printf("\n");
  }
}

void PrintListingNames(const ArchiveListing& listing) {
  for (const ListingRow& row : listing.rows) {
    std::printf("%s\n", PrintableName(row.record.fileName).c_str());
  }
}

}  // namespace vesmar_cli
