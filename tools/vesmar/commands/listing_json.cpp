// The listing for scripts: one JSON object of schema 1, holding the rows and
// totals the table shows (docs/list-schema.json describes every field). Names
// are UTF-8; each also comes as its stored bytes in hex.
#include <cstdio>

#include "commands/listing.h"

namespace vesmar_cli {

namespace {

// Prints a finished ArchiveListing as JSON straight to stdout, row by row, without building a
// document in memory. PrintListingJson writes the title, the entries and then the totals, and the
// helpers return ready pieces of JSON that it inserts as they are. Free text such as names must
// therefore pass through JsonString, which adds the quotes itself, while hex needs no escaping and
// is quoted in the format string. Values that do not apply or are unknown become null, not 0.
std::string JsonString(const std::string& bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    // Where char is signed, UTF-8 bytes would be negative, fail the 0x20 test below and be escaped
    // one by one.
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
  // Two digits and the terminator; bytes below 16 keep their leading zero, so 10 becomes 0a and
  // every byte takes two characters.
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

std::string PictureJson(const char* format, int width, int height, int bitsPerPixel) {
  // The fixed text takes 55 characters and three 32-bit ints at most 33, which leaves 39 for
  // `format`. It is inserted unescaped, so callers must pass plain names such as BMP.
  char text[128];
  std::snprintf(text, sizeof text,
                "{\"format\": \"%s\", \"width\": %d, \"height\": %d, \"bitsPerPixel\": %d}", format,
                width, height, bitsPerPixel);
  return text;
}

std::string PictureOf(const ListingRow& row) {
  if (row.isVirtual) {
    const VirtualPicture& picture = row.virtualPicture;
    if (picture.state != VirtualState::Available) return "null";
    return PictureJson("BMP", picture.width, picture.height, picture.bitsPerPixel);
  }
  if (!row.hasCz) return "null";
  const std::string format = "CZ" + std::to_string(row.cz.format);
  return PictureJson(format.c_str(), row.cz.width, row.cz.height, row.cz.bitsPerPixel);
}

}  // namespace

void PrintListingJson(const ArchiveListing& listing) {
  std::printf("{\"schema\": 1,\n \"archive\": %s,\n", JsonString(listing.path).c_str());
  // The offered names are printed only inside the title object; without a recognised profile they
  // are left out, though virtual rows may still follow.
  if (listing.profile >= 0) {
    std::printf(" \"title\": {\"profile\": %d, \"kind\": %s, \"virtualPictures\": [",
                listing.profile, JsonString(listing.kind).c_str());
    for (std::size_t i = 0; i < listing.offered.size(); ++i) {
      std::printf("%s%s", i == 0 ? "" : ", ", JsonString(listing.offered[i]).c_str());
    }
    std::printf("]},\n");
  } else {
    std::printf(" \"title\": null,\n");
  }
  std::printf(" \"entries\": [");
  bool first = true;
  for (const ListingRow& row : listing.rows) {
    const EntryRecord& entry = row.record;
    const std::string size = row.sizeKnown ? std::to_string(row.size) : "null";
    const std::string stored = row.isVirtual ? "null" : std::to_string(row.storedSize);
    // listIndex counts from 0 and the printed index from 1. The separating comma is written before
    // each row but the first, so an empty listing still closes as a valid array.
    std::printf(
        "%s\n  {\"index\": %llu, \"name\": %s, \"rawName\": \"%s\", \"virtual\": %s, "
        "\"size\": %s, \"storedSize\": %s, \"method\": %s, \"methodHex\": \"%s\", "
        "\"position\": %u, \"picture\": %s}",
        first ? "" : ",", static_cast<unsigned long long>(entry.listIndex) + 1,
        JsonString(entry.fileName).c_str(), HexOf(entry.rawName).c_str(),
        row.isVirtual ? "true" : "false", size.c_str(), stored.c_str(),
        JsonString(MethodText(entry)).c_str(), Hex(entry.method, 8).c_str(), entry.position,
        PictureOf(row).c_str());
    first = false;
  }
  std::printf(
      "\n ],\n \"totals\": {\"entries\": %zu, \"virtualPictures\": %zu, \"bytes\": %llu, "
      "\"storedBytes\": %llu}}\n",
      listing.entryCount, listing.virtualCount, static_cast<unsigned long long>(listing.bytes),
      static_cast<unsigned long long>(listing.storedBytes));
}

}  // namespace vesmar_cli
