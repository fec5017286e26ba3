// The three titles whose archives get composite pictures: the archive kinds
// each recognises by path substring, the probe entry or entry count that
// confirms a kind, and the recognition of an archive.
#pragma once

#include <cstdint>

#include "pak/pak_index.h"
#include "platform/file.h"

namespace vesmar {

using TitleProfile = std::int32_t;  // 0, 1 or 2
inline constexpr std::int32_t kTitleProfileCount = 3;

// Rows 0 to 7: kind names; rows 8 to 15: the probe entry of the kind in row
// r - 8. Empty means the profile has no such kind or no probe.
inline constexpr std::int32_t kKindRowCharcg = 0;
inline constexpr std::int32_t kKindRowEventcg = 1;
inline constexpr std::int32_t kKindRowBgcg = 2;
inline constexpr std::int32_t kKindRowOthcg = 3;
inline constexpr std::int32_t kKindRowSyscg = 4;
inline constexpr std::int32_t kKindRowBattle = 5;
inline constexpr std::int32_t kKindRowPt = 6;
inline constexpr std::int32_t kKindRowGm = 7;
inline constexpr std::int32_t kProbeRowOffset = 8;

inline constexpr const char* kArchiveKinds[16][kTitleProfileCount] = {
    {"charcg", "charcg", "charcg"},
    {"eventcg", "eventcg", "eventcg"},
    {"bgcg", "bgcg", "bgcg"},
    {"othcg", "othcg", "othcg"},
    {"syscg", "syscg", "syscg"},
    {"", "", "battle"},
    {"", "", "pt"},
    {"", "", "gm"},
    {"cgak10a", "cghh01n", ""},
    {"fgay02b", "d_dash01", ""},
    {"bg001ks", "bg003_1", ""},
    {"s_ayu1", "aug_01", "ed01_umb"},
    {"title_bg", "scenario_bg_hat", "tt_tta_bg06"},
    {"", "", "bt_acc_icon000"},
    {"", "", "pt_cgkd40"},
    {"", "", "gm_ba_ball00"},
};

inline const char* KindName(std::int32_t row, TitleProfile profile) {
  return kArchiveKinds[row][profile];
}
inline const char* ProbeEntry(std::int32_t row, TitleProfile profile) {
  return kArchiveKinds[row + kProbeRowOffset][profile];
}

// Columns of kExpectedEntryCount.
enum EntryCountColumn : std::int32_t {
  kCountCharcg = 0,
  kCountBgcg = 1,
  kCountEventcg = 2,
  kCountSyscg = 3,
  kEntryCountColumns = 4,
};

// The entry count that confirms a kind, per profile; 0: the probe entry
// confirms it instead.
inline constexpr std::int32_t kExpectedEntryCount[kTitleProfileCount][kEntryCountColumns] = {
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {1910, 266, 325, 0},
};

// Kinds DetectArchiveKind reports.
enum ArchiveKind : std::int32_t {
  KindNone = 0,
  KindCharcg = 1,
  KindBgcg = 2,
  KindEventcg = 3,
  KindSyscg = 4,
};

// Whether the archive at `archivePath` is one of `profile`'s kinds; `kind`
// is KindNone unless it matched.
bool DetectArchiveKind(FileHandle file, const char* archivePath, const PakIndex& index,
                       TitleProfile profile, ArchiveKind& kind);

// True when the probe entry `name` is in the archive (an empty name never is).
bool HasProbeEntry(FileHandle file, const PakIndex& index, const char* name);

}  // namespace vesmar
