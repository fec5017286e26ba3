// The little the host needs to know about its terminal: whether standard error
// is one (the progress bar is drawn only then), how wide it is, and whether
// standard output is one (binary output is then refused without --force).
#pragma once

namespace vesmar_cli {

bool StderrIsTerminal();
bool StdoutIsTerminal();
int TerminalColumns();  // a sensible default when unknown

}  // namespace vesmar_cli
