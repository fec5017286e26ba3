// The resampled path in step: the base and the differential opened as row
// draws onto the full-size composite (every check the whole route makes, in
// its order), the canvas made, then the canvas's rows from the top, each
// reading two composite rows that are built, as the resample reaches them,
// in a ring of two rows: cleared, the base's row copied, the differential's
// blended over it. No full-size composite is ever held.
#include <algorithm>
#include <cstring>

#include "composite/scaled_over_base.h"
#include "cz/cz_buffer.h"
#include "placement/cz_row_draw.h"

namespace vesmar {
namespace {

// The two composite rows the resample reads, by row from the top.
struct CompositeRing {
  CzBuffer rows;
  std::size_t stride = 0;
  std::int32_t width = 0;
  std::size_t used = 0;     // the pixels' bytes of a row, before its padding
  std::int32_t built = -1;  // the lowest row built so far
  std::uint8_t* Row(std::int32_t y) const {
    return rows.bytes.get() + static_cast<std::size_t>(y & 1) * stride;
  }
};

// Cleared where the base leaves it uncovered (only the padding where it
// covers the whole row), the base copied, the differential blended.
void BuildRow(CzRowDraw& base, CzRowDraw& entry, CompositeRing& ring, std::int32_t y) {
  std::uint8_t* row = ring.Row(y);
  const UnscaledRect& covered = base.rect;
  const bool wholeRow = covered.dstX == 0 && covered.w == ring.width && y >= covered.dstY &&
                        y - covered.dstY < covered.h;
  if (wholeRow) {
    std::memset(row + ring.used, 0, ring.stride - ring.used);
  } else {
    std::memset(row, 0, ring.stride);
  }
  DrawCzRowOnto(base, y, row);
  DrawCzRowOnto(entry, y, row);
  ring.built = y;
}

// The canvas's rows from the top: the two composite rows each reads are
// never above the last one's, and the upper of them is the row just above
// the lower (the lower itself at the top), so the ring holds both.
void Resample(const ScaleJob& job, std::int32_t height, ScaleRowFunction scaleRow, CzRowDraw& base,
              CzRowDraw& entry, CompositeRing& ring) {
  for (std::int32_t row = job.lastRow; row >= job.firstRow; --row) {
    const ScaleRowSource source = ScaleRowSourceOf(job, row);
    const std::int32_t near = height - 1 - source.near;
    const std::int32_t far = height - 1 - source.far;
    for (std::int32_t y = std::max(ring.built + 1, far); y <= near; ++y) {
      BuildRow(base, entry, ring, y);
    }
    scaleRow(job, ring.Row(near), ring.Row(far), source.fy,
             job.dstPixels + static_cast<std::size_t>(row) * job.dstStride);
  }
}

InStepRender Opened(CzRowDrawOpened opened) {
  return opened == CzRowDrawOpened::TooLargeToStream ? InStepRender::NotInStep
                                                     : InStepRender::Failed;
}

InStepRender Render(const std::uint8_t* baseBytes, std::size_t baseSize,
                    const std::uint8_t* entryBytes, std::size_t entrySize,
                    const CompositionRule& rule, Dib& out) {
  // The composite as the whole route makes it: the base's own size and
  // depth (or the rule's), the base at its own offsets, no scale.
  ParsedCzImage baseImage;
  if (!ParseCzImage(baseBytes, baseSize, baseImage)) return InStepRender::Failed;
  DecodedBitmap composite;
  if (!DecodedBitmapOf(baseImage.header, {0, 0, rule.depthOverride}, {}, composite)) {
    return InStepRender::Failed;
  }
  const std::int32_t width = composite.width;
  const std::int32_t height = composite.height;
  const std::uint16_t bits = composite.bitsPerPixel;
  CzRowDraw base;
  const CzRowDrawOpened baseOpened =
      OpenCzRowDraw(baseImage, width, height, bits, baseImage.header.offsetX,
                    baseImage.header.offsetY, false, base);
  if (baseOpened != CzRowDrawOpened::Opened) return Opened(baseOpened);

  ParsedCzImage entryImage;
  if (!ParseCzImage(entryBytes, entrySize, entryImage)) return InStepRender::Failed;
  CzRowDraw entry;
  const CzRowDrawOpened entryOpened =
      OpenCzRowDraw(entryImage, width, height, bits, entryImage.header.offsetX,
                    entryImage.header.offsetY, true, entry);
  if (entryOpened != CzRowDrawOpened::Opened) return Opened(entryOpened);

  CompositeRing ring;
  ring.stride = static_cast<std::size_t>(DibStride(static_cast<std::uint32_t>(width), bits));
  ring.width = width;
  ring.used = static_cast<std::size_t>(width) * (bits / 8u);
  if (!AllocateCzBuffer(2 * std::uint64_t{ring.stride}, false, ring.rows)) {
    return InStepRender::Failed;
  }
  ScaleJob job;
  bool drawn = false;
  if (!MakeResampleCanvas(rule, width, height, bits, out, job, drawn)) return InStepRender::Failed;
  if (drawn) Resample(job, height, ScaleRowFunctionFor(bits, bits), base, entry, ring);
  return InStepRender::Rendered;
}

}  // namespace

InStepRender RenderScaledInStep(const std::uint8_t* baseBytes, std::size_t baseSize,
                                const std::uint8_t* entryBytes, std::size_t entrySize,
                                const CompositionRule& rule, Dib& out) {
  out.block.Reset();
  const InStepRender rendered = Render(baseBytes, baseSize, entryBytes, entrySize, rule, out);
  if (rendered != InStepRender::Rendered) out.block.Reset();
  return rendered;
}

}  // namespace vesmar
