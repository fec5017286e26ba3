// The file-name limit of Linux file systems (ext4, XFS, Btrfs, tmpfs): 255
// bytes, which also keeps every name within 255 UTF-16 units for a copy to
// Windows.
#include "output/output_names.h"

namespace vesmar_cli {

NameLimit NativeNameLimit() {
  return NameLimit{255, 255};
}

}  // namespace vesmar_cli
