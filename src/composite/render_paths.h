// The three ways a composed picture is drawn once its rule is known: the entry
// alone, over its base in one placement, or over its base at full size and
// then resampled onto the canvas. Fills and mirroring come afterwards.
#pragma once

#include <cstdint>

#include "bitmap/dib.h"
#include "composite/composition_rule.h"
#include "pak/pak_index.h"
#include "platform/file.h"

namespace vesmar {

// `rule` is already settled for the request (canvas sizes not negative,
// vertical scales filled in, denominators nonzero). On failure `out` is empty.
bool RenderComposite(FileHandle file, const PakIndex& index, const std::uint8_t* entryBytes,
                     std::uint32_t entrySize, const CompositionRule& rule, Dib& out);

}  // namespace vesmar
