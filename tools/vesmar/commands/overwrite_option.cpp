// -k / --overwrite, read once for extract and picture alike.
#include "commands/overwrite_option.h"

namespace vesmar_cli {

bool ParseOverwriteMode(const CommandLine& line, OverwriteMode& mode, std::string& error) {
  mode = OverwriteMode::Replace;
  if (line.Has("keep-old-files") && line.Has("overwrite")) {
    error = "-k (keep old files) and --overwrite cannot be used together";
    return false;
  }
  if (line.Has("keep-old-files")) mode = OverwriteMode::Keep;
  if (line.Has("overwrite")) mode = OverwriteMode::Force;
  return true;
}

}  // namespace vesmar_cli
