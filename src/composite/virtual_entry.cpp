// The table of virtual entries and the answer GetFileInfo gives for one. The
// entry is offered only when the archive is recognised as a title's; how it
// is drawn lives with the rendering code.
#include "composite/virtual_entry.h"

#include "composite/compose_entry.h"
#include "composite/text_buffers.h"
#include "composite/title_profile.h"
#include "pak/position_bits.h"

namespace vesmar {

const VirtualEntry kVirtualEntries[kVirtualEntryCount] = {
    {1, "#kuro.bmp4d", 0x00, nullptr},
    {2, "#siro.bmp4d", 0xFF, nullptr},
    {3, "#tate_1.bmp4d", 0x00, "tate_all"},
    {4, "#tate_2.bmp4d", 0x00, "tate_all"},
    {5, "#tate_3.bmp4d", 0x00, "tate_all"},
    {6, "#tate_1y.bmp4d", 0x00, "tate_ally"},
    {7, "#tate_2y.bmp4d", 0x00, "tate_ally"},
    {8, "#tate_3y.bmp4d", 0x00, "tate_ally"},
    {9, "#d_002a.bmp4d", 0x00, "bg008"},
    {10, "#r2_30.bmp4d", 0x00, "logo2"},
    {11, "#fly_04.bmp4d", 0x00, "fly01"},
    {12, "#fly_05.bmp4d", 0x00, "fly05"},
    {13, "#tt_tta_bg02.bmp4d", 0x00, "tt_tta_bg06"},
    {14, "#lb_bg001.bmp4d", 0x00, "00252"},
    {15, "#cgkg24h2.bmp4d", 0x00, "00535"},
};

bool LookUpVirtualEntry(const char* requestedName, const char* archivePath, FileHandle file,
                        const PakIndex& index, VirtualEntryInfo& info) {
  info = {};
  for (const VirtualEntry& entry : kVirtualEntries) {
    if (!EqualIgnoringCase(requestedName, entry.name)) continue;
    // The first equal name decides; the kind found does not matter.
    for (TitleProfile profile = 0; profile < kTitleProfileCount; ++profile) {
      ArchiveKind kind = KindNone;
      if (!DetectArchiveKind(file, archivePath, index, profile, kind)) continue;
      info.position = VirtualEntryPosition(entry.number, entry.sourceEntry != nullptr);
      info.name = entry.name;
      return true;
    }
    return false;
  }
  return false;
}

}  // namespace vesmar
