// The resampled path: a differential over its base composed at full size,
// then resampled onto a cleared canvas. Two routes give the same bytes: in
// step, the base and the differential decoded row by row side by side and
// each composite row resampled straight onto the canvas from two rows of
// memory; and whole, the full-size composite made first, for the pictures
// the row decode cannot take.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap/dib.h"
#include "bitmap/scale_rows.h"
#include "composite/composition_rule.h"

namespace vesmar {

enum class InStepRender { Rendered, Failed, NotInStep };

// `rule` settled, with a base and a scale (RenderPath::ScaledOverBase).
// Failed and NotInStep leave `out` empty; NotInStep records no reason and
// says that only RenderScaledWhole can take these pictures.
InStepRender RenderScaledInStep(const std::uint8_t* baseBytes, std::size_t baseSize,
                                const std::uint8_t* entryBytes, std::size_t entrySize,
                                const CompositionRule& rule, Dib& out);

// The same through the whole full-size composite. On failure `out` is empty.
bool RenderScaledWhole(const std::uint8_t* baseBytes, std::size_t baseSize,
                       const std::uint8_t* entryBytes, std::size_t entrySize,
                       const CompositionRule& rule, Dib& out);

// The canvas both routes resample onto, for a composite of `width` x
// `height` at `bits`: made at the rule's canvas size and the composite's
// depth, cleared unless the resample writes every byte of it, and the
// resample's job. `drawn` is false where the rule's rectangle is clipped away
// entirely, which leaves the canvas cleared and the request a success. False
// when the canvas cannot be made (`out` empty).
bool MakeResampleCanvas(const CompositionRule& rule, std::int32_t width, std::int32_t height,
                        std::uint16_t bits, Dib& out, ScaleJob& job, bool& drawn);

}  // namespace vesmar
