// What a command does with an output file that already exists.
#pragma once

namespace vesmar_cli {

enum class OverwriteMode {
  Replace,  // default: replace a file that may be written, refuse a read-only one
  Force,    // --overwrite: replace read-only files too
  Keep,     // -k: never replace
};

}  // namespace vesmar_cli
