// Recognising an archive as one of a title's kinds: the first kind named in
// the lower-cased path decides, then an exact entry count or a probe entry
// confirms it. The kinds known only to the rule tables are not tried here.
#include <string>

#include "composite/text_buffers.h"
#include "composite/title_profile.h"

namespace vesmar {
namespace {

struct KindTest {
  std::int32_t row;              // kind row of kArchiveKinds
  EntryCountColumn countColumn;  // its expected entry count
  ArchiveKind kind;              // what a match reports
};

// Tried in this order; it is not the row order of the kind table.
constexpr KindTest kKindTests[] = {
    {kKindRowCharcg, kCountCharcg, KindCharcg},
    {kKindRowBgcg, kCountBgcg, KindBgcg},
    {kKindRowEventcg, kCountEventcg, KindEventcg},
    {kKindRowSyscg, kCountSyscg, KindSyscg},
};

}  // namespace

bool DetectArchiveKind(FileHandle file, const char* archivePath, const PakIndex& index,
                       TitleProfile profile, ArchiveKind& kind) {
  kind = KindNone;
  if (archivePath == nullptr || profile < 0 || profile >= kTitleProfileCount) return false;
  // The whole path, directories and extension included, however long.
  const std::string path = LowerCasedText(archivePath);
  for (const KindTest& test : kKindTests) {
    const char* kindName = KindName(test.row, profile);
    if (*kindName == '\0' || path.find(kindName) == std::string::npos) continue;
    // The first kind named decides: no later kind is tried if it fails.
    const std::int32_t expected = kExpectedEntryCount[profile][test.countColumn];
    const bool confirmed = expected != 0
                               ? index.header.entryCount == static_cast<std::uint32_t>(expected)
                               : HasProbeEntry(file, index, ProbeEntry(test.row, profile));
    if (!confirmed) return false;
    kind = test.kind;
    return true;
  }
  return false;
}

}  // namespace vesmar
