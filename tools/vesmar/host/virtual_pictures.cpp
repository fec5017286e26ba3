// Virtual picture names and sizes: the names from the library's own table, the
// sizes from the same steps the conversion takes (conversion_memory.h), which
// read only the heads of the pictures involved.
#include "host/virtual_pictures.h"

#include "bitmap/dib.h"
#include "composite/conversion_memory.h"
#include "composite/text_buffers.h"
#include "composite/virtual_entry.h"
#include "output/output_names.h"
#include "platform/file.h"
#include "system/native_files.h"

namespace vesmar_cli {

const std::vector<std::string>& VirtualPictureNames() {
  // Built once, on the first call, and kept until the program ends, so callers may hold on to the
  // reference. The order is that of the library's table.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const vesmar::VirtualEntry& entry : vesmar::kVirtualEntries) all.emplace_back(entry.name);
    return all;
  }();
  return names;
}

bool VirtualPictureNameFor(const std::string& typed, std::string& listed) {
  listed.clear();
  if (typed.empty() || typed[0] != '#') return false;
  const std::string stem = StemOf(typed);
  for (const std::string& name : VirtualPictureNames()) {
    const std::string nameStem = StemOf(name);
    // The typed text is tried whole and as its stem, so a name matches with or without its ending.
    // Case is ignored, and `listed` receives the table's own spelling.
    if (vesmar::EqualIgnoringCase(typed.c_str(), nameStem.c_str()) ||
        vesmar::EqualIgnoringCase(stem.c_str(), nameStem.c_str())) {
      listed = name;
      return true;
    }
  }
  return false;
}

VirtualPicture DescribeVirtualPicture(const ArchiveInspection& inspection, std::uint32_t position) {
  VirtualPicture picture;
  vesmar::ScopedFile file(OpenForReading(inspection.path));
  // The state keeps its initial value here, which sets a file that would not open apart from a
  // picture found to be missing.
  if (!file.IsOpen()) return picture;
  vesmar::ConversionMemory memory;
  vesmar::VirtualEntryMemory(inspection.path.c_str(), file.Get(), inspection.index, position,
                             memory);
  const vesmar::DecodedBitmap& delivered = memory.delivered;
  // An image size of 0 is the sign that no picture would be delivered; the sizes are filled in
  // only past this point.
  if (delivered.imageSize == 0) {
    picture.state = VirtualState::Missing;
    return picture;
  }
  picture.state = VirtualState::Available;
  picture.width = delivered.width;
  picture.height = delivered.height;
  picture.bitsPerPixel = delivered.bitsPerPixel;
  // Widened before the addition, so the sum with the bytes that precede the pixels is made in 64
  // bits and cannot wrap at 32.
  picture.bmpBytes = std::uint64_t{delivered.imageSize} + vesmar::kDibPixelOffset;
  return picture;
}

}  // namespace vesmar_cli
