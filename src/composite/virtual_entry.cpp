// Placeholder until composition lands: no archive offers virtual entries yet.
#include "composite/virtual_entry.h"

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

bool LookUpVirtualEntry(const char*, const char*, FileHandle, const PakIndex&,
                        VirtualEntryInfo& info) {
  info = {};
  return false;
}

bool RenderVirtualEntry(const char*, FileHandle, std::uint32_t, Dib& out) {
  out.block.Reset();
  return false;
}

}  // namespace vesmar
