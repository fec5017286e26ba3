// Reading the manifest: members in any order, unknown ones skipped, every
// known one required once and of its kind; then the whole is checked as a
// layout. Faults carry the offset of the value that caused them.
#include <cstring>
#include <new>
#include <optional>

#include "pak/hex_text.h"
#include "pak/json_cursor.h"
#include "pak/manifest_json.h"

namespace vesmar {
namespace {

// Turns manifest text into a PakManifest in two phases. ReadTop goes through the members, putting
// archive-wide values straight into the manifest but holding entries back in entries_, because the
// header whose flags decide if names and extras belong there may come later in the text. Assemble
// then joins the entries to the parts, and CheckPakManifest judges the result. The helpers record
// a failure in problem_ at the point where it is noticed, and their callers return at once, so the
// first failure is the one reported.
struct EntryText {
  std::size_t at = 0;  // where the entry's object begins
  ManifestEntryFile file;
  // An empty optional means the member was absent, which Assemble must tell apart from a name
  // given as empty text; that one still holds its terminator.
  std::optional<std::vector<std::uint8_t>> name;
  std::optional<std::vector<std::uint8_t>> extra;
  PakEntry entry;
};

// Serves one parse: the cursor and entries_ are not reset. The text and the problem passed in must
// outlive it, as it holds a view and a reference.
class ManifestReader {
 public:
  ManifestReader(std::string_view text, PakWriteProblem& problem)
      : cursor_(text), problem_(problem) {}

  bool Read(PakManifest& manifest) {
    if (!ReadTop(manifest)) return false;
    // Anything but white space after the closing brace is refused before the entries are
    // assembled.
    if (!cursor_.AtEnd()) return Syntax();
    return Assemble(manifest) && CheckPakManifest(manifest, problem_);
  }

 private:
  bool Syntax() {
    return Fail(problem_, PakWriteFailure::ManifestSyntax, kNoProblemEntry, cursor_.Position());
  }
  bool Field(std::size_t at) {
    // Takes the offset from the caller because the cursor has usually moved past the value by the
    // time it proves unsuitable.
    return Fail(problem_, PakWriteFailure::ManifestField, kNoProblemEntry, at);
  }
  // A cursor fault is a syntax fault; anything else was set by the caller.
  bool Fault(std::size_t at) { return cursor_.Failed() ? Syntax() : Field(at); }

  bool Start(std::size_t& at) {
    if (cursor_.AtEnd()) return Syntax();  // also skips the space before the value
    at = cursor_.Position();
    return true;
  }

  bool Unsigned(std::uint64_t limit, std::uint64_t& value) {
    std::size_t at = 0;
    if (!Start(at)) return false;
    if (!cursor_.Unsigned(value)) return Fault(at);
    // The limit itself is allowed. With a limit of 0xFFFFFFFF, 4294967296 is sound JSON but a
    // field fault, reported at its first digit.
    return value <= limit || Field(at);
  }

  bool Hex(std::vector<std::uint8_t>& bytes, std::optional<std::size_t> length = std::nullopt) {
    std::size_t at = 0;
    std::string text;
    if (!Start(at)) return false;
    if (!cursor_.String(text)) return Fault(at);
    // length counts bytes, not digits, and must match exactly; the callers that copy into
    // fixed-size arrays rely on this. Without it any even number of digits will do, none included.
    if (!DecodeHex(text, bytes) || (length && bytes.size() != *length)) return Field(at);
    return true;
  }

  // A name or the lead string: stored with a terminator within kPakNameLimit bytes.
  bool StoredString(std::vector<std::uint8_t>& bytes) {
    const std::size_t at = cursor_.Position();
    if (!Hex(bytes)) return false;
    // Using >= leaves room for the terminator, so at most kPakNameLimit - 1 bytes are accepted. A
    // zero inside would end the string early once names are packed one behind another.
    if (bytes.size() >= kPakNameLimit ||
        (!bytes.empty() && std::memchr(bytes.data(), 0, bytes.size()) != nullptr)) {
      return Field(at);
    }
    // Even an empty string now holds one byte, which is why an empty leadString can stand for an
    // absent member in Assemble.
    bytes.push_back(0);
    return true;
  }

  // Each known member once: `seen` is set the first time.
  bool Once(bool& seen) {
    // A repeated member is refused before its value is read, so it cannot overwrite the first.
    if (seen) return Field(cursor_.Position());
    seen = true;
    return true;
  }

  // Each known member has a flag, set when it is met and checked after the loop, since the order
  // is free. leadString is not among the required ones because its need depends on the header,
  // which Assemble looks at.
  bool ReadTop(PakManifest& manifest) {
    bool format = false, version = false, blockSize = false, header = false, stretch = false;
    bool lead = false, indexEnd = false, fileSize = false, fillers = false, entries = false;
    if (!cursor_.Enter('{')) return Syntax();
    bool first = true;
    std::string key;
    while (cursor_.Next('}', first)) {
      if (!cursor_.Key(key)) return Syntax();
      std::size_t at = 0;
      if (!Start(at)) return false;
      if (key == "format") {
        std::string value;
        if (!Once(format)) return false;
        if (!cursor_.String(value)) return Fault(at);
        if (value != kPakManifestFormat) {
          return Fail(problem_, PakWriteFailure::ManifestNotOurs, kNoProblemEntry, at);
        }
      } else if (key == "version") {
        std::uint64_t value = 0;
        // Read without a narrower limit so that a very large version is still reported as a
        // version problem and not as a bad field.
        if (!Once(version) || !Unsigned(~std::uint64_t{0}, value)) return false;
        if (value > kPakManifestVersion) {
          return Fail(problem_, PakWriteFailure::ManifestVersion, kNoProblemEntry, at);
        }
        if (value == 0) return Field(at);
      } else if (key == "blockSize") {
        // Kept outside the manifest, only to be compared with the block size in the header bytes
        // once both are known.
        if (!Once(blockSize) || !Unsigned(0xFFFFFFFFu, blockSize_)) return false;
      } else if (key == "header") {
        std::vector<std::uint8_t> bytes;
        if (!Once(header) || !Hex(bytes, kPakHeaderSize)) return false;
        std::memcpy(manifest.parts.header, bytes.data(), kPakHeaderSize);
      } else if (key == "stretch") {
        if (!Once(stretch) || !Hex(manifest.parts.stretch)) return false;
      } else if (key == "leadString") {
        if (!Once(lead) || !StoredString(manifest.parts.leadString)) return false;
      } else if (key == "indexEnd") {
        if (!Once(indexEnd) || !Unsigned(~std::uint64_t{0}, manifest.parts.indexEnd)) return false;
      } else if (key == "fileSize") {
        if (!Once(fileSize) || !Unsigned(~std::uint64_t{0}, manifest.parts.fileSize)) return false;
      } else if (key == "fillers") {
        if (!Once(fillers) || !ReadFillers(manifest)) return false;
      } else if (key == "entries") {
        if (!Once(entries) || !ReadEntries()) return false;
      } else if (!cursor_.Skip()) {
        return Syntax();
      }
    }
    // Next also returns false at a fault, so this comes before the checks for missing members;
    // otherwise broken text would be reported as an incomplete manifest.
    if (cursor_.Failed()) return Syntax();
    // Checked ahead of the other members: text without a format is reported as not being a
    // manifest of this kind, whatever else it lacks.
    if (!format) return Fail(problem_, PakWriteFailure::ManifestNotOurs);
    if (!version || !blockSize || !header || !stretch || !indexEnd || !fileSize || !fillers ||
        !entries) {
      return Field(cursor_.Position());
    }
    return true;
  }

  bool ReadFillers(PakManifest& manifest) {
    if (!cursor_.Enter('[')) return Syntax();
    bool first = true;
    while (cursor_.Next(']', first)) {
      // Next has already skipped the white space, so this is the first byte of the object, used
      // when a member turns out to be missing.
      const std::size_t objectAt = cursor_.Position();
      FillerRun run;
      bool at = false, hex = false;
      if (!cursor_.Enter('{')) return Fault(objectAt);
      bool firstMember = true;
      std::string key;
      while (cursor_.Next('}', firstMember)) {
        if (!cursor_.Key(key)) return Syntax();
        if (key == "at") {
          if (!Once(at) || !Unsigned(~std::uint64_t{0}, run.at)) return false;
        } else if (key == "hex") {
          if (!Once(hex) || !Hex(run.bytes)) return false;
        } else if (!cursor_.Skip()) {
          return Syntax();
        }
      }
      if (cursor_.Failed()) return Syntax();
      if (!at || !hex) return Field(objectAt);
      manifest.fillers.push_back(std::move(run));
    }
    return !cursor_.Failed() || Syntax();
  }

  bool ReadEntries() {
    if (!cursor_.Enter('[')) return Syntax();
    bool first = true;
    while (cursor_.Next(']', first)) {
      EntryText entry;
      entry.at = cursor_.Position();
      // Tested before the entry is read: exactly kPakMaxEntries entries pass, and the one after
      // them is refused at its own offset.
      if (entries_.size() == kPakMaxEntries) return Field(entry.at);
      if (!ReadEntry(entry)) return false;
      entries_.push_back(std::move(entry));
    }
    return !cursor_.Failed() || Syntax();
  }

  // Requires file, blockOffset, size and sha256. A missing name or extra is left for Assemble to
  // judge.
  bool ReadEntry(EntryText& entry) {
    bool file = false, name = false, blockOffset = false, size = false, extra = false;
    bool wrapper = false, sha256 = false;
    if (!cursor_.Enter('{')) return Fault(entry.at);
    bool first = true;
    std::string key;
    std::vector<std::uint8_t> bytes;
    while (cursor_.Next('}', first)) {
      if (!cursor_.Key(key)) return Syntax();
      std::size_t at = 0;
      if (!Start(at)) return false;
      std::uint64_t value = 0;
      if (key == "file") {
        if (!Once(file)) return false;
        if (!cursor_.String(entry.file.file)) return Fault(at);
      } else if (key == "name") {
        if (!Once(name) || !StoredString(entry.name.emplace())) return false;
      } else if (key == "blockOffset") {
        if (!Once(blockOffset) || !Unsigned(0xFFFFFFFFu, value)) return false;
        // The limit given to Unsigned makes this narrowing lossless.
        entry.entry.blockOffset = static_cast<std::uint32_t>(value);
      } else if (key == "size") {
        if (!Once(size) || !Unsigned(0xFFFFFFFFu, value)) return false;
        entry.entry.size = static_cast<std::uint32_t>(value);
      } else if (key == "extra") {
        if (!Once(extra) || !Hex(entry.extra.emplace(), kPakExtraRecordSize)) return false;
      } else if (key == "wrapper") {
        if (!Once(wrapper) || !Hex(bytes, kOggPakHeadSize)) return false;
        std::memcpy(entry.file.wrapper, bytes.data(), kOggPakHeadSize);
        // The presence of the member is itself the flag; no other member says that the wrapper was
        // taken off.
        entry.file.unwrapped = true;
      } else if (key == "sha256") {
        if (!Once(sha256) || !Hex(bytes, entry.file.sha256.size())) return false;
        std::memcpy(entry.file.sha256.data(), bytes.data(), bytes.size());
      } else if (!cursor_.Skip()) {
        return Syntax();
      }
    }
    if (cursor_.Failed()) return Syntax();
    if (!file || !blockOffset || !size || !sha256) return Field(entry.at);
    return true;
  }

  // The entries' names and extras into the parts, as the header's flags say
  // they must be present.
  bool Assemble(PakManifest& manifest) {
    PakParts& parts = manifest.parts;
    const PakHeader header = PakPartsHeader(parts);
    // The block size is in the text twice, as a number and within the header bytes, and the two
    // must agree.
    if (blockSize_ != header.blockSize) return Fail(problem_, PakWriteFailure::ManifestLayout);
    const bool hasNames = (header.archiveFlags & kPakHasNames) != 0;
    const bool hasExtras = (header.archiveFlags & kPakHasExtras) != 0;
    // The lead string must be there exactly when the header has both the names flag and a nonzero
    // leadStringFlag. With only one of the two set, a given leadString fails just as a missing one
    // does when both are set.
    if ((hasNames && header.leadStringFlag != 0) != !parts.leadString.empty()) {
      return Fail(problem_, PakWriteFailure::ManifestLayout);
    }
    parts.entries.reserve(entries_.size());
    manifest.files.reserve(entries_.size());
    for (EntryText& entry : entries_) {
      if (entry.name.has_value() != hasNames || entry.extra.has_value() != hasExtras) {
        return Field(entry.at);
      }
      // Each name brings its own terminator, so joining them gives the packed table: a and bc
      // become 61 00 62 63 00.
      if (hasNames) parts.names.insert(parts.names.end(), entry.name->begin(), entry.name->end());
      if (hasExtras) {
        parts.extras.insert(parts.extras.end(), entry.extra->begin(), entry.extra->end());
      }
      parts.entries.push_back(entry.entry);
      // Entries and files grow together, so files[i] describes entries[i]; names and extras follow
      // the same order.
      manifest.files.push_back(std::move(entry.file));
    }
    return true;
  }

  JsonCursor cursor_;
  PakWriteProblem& problem_;
  std::uint64_t blockSize_ = 0;
  std::vector<EntryText> entries_;
};

}  // namespace

bool ParsePakManifest(std::string_view text, PakManifest& manifest, PakWriteProblem& problem) {
  // Both results are cleared first, so nothing from an earlier call remains if this one fails.
  manifest = PakManifest{};
  problem = PakWriteProblem{};
  return BuildOrFail(manifest, problem, [&](PakManifest& read) {
    ManifestReader reader(text, problem);
    return reader.Read(read);
  });
}

}  // namespace vesmar
