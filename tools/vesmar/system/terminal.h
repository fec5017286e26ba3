// The little the host needs to know about its terminal: whether standard error
// is one (the progress bar is drawn only then) and how wide it is.
#pragma once

namespace vesmar_cli {

bool StderrIsTerminal();
int TerminalColumns();  // a sensible default when unknown

}  // namespace vesmar_cli
