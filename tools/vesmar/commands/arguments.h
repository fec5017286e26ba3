// Command-line parsing for vesmar: a command word, its positional arguments and
// options from a constant table per command. It checks only the shape of the
// command line; what the values mean is for each command to judge.
#pragma once

#include <string>
#include <vector>

namespace vesmar_cli {

enum ExitStatus : int { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

struct ParsedOption {
  std::string name;   // long name without dashes, e.g. "output"
  std::string value;  // empty for flags
};

struct CommandLine {
  std::string command;  // a word of kCommands (arguments.cpp), or "" (none given)
  std::vector<std::string> positional;
  // What "-a ARCHIVE... --" named; the "--" that closes the list does not end
  // the options.
  std::vector<std::string> archives;
  bool archivesClosed = false;  // the list ended with its "--"
  std::vector<ParsedOption> options;

  bool Has(const std::string& name) const;
  std::string Value(const std::string& name) const;                // the last one given
  std::vector<std::string> Values(const std::string& name) const;  // every one, in order
};

// False on a malformed command line; `error` then names the problem.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// Whether `word` is one of the command words.
bool IsCommand(const std::string& word);

// Usage text of one command, or of the program when `command` is empty or unknown.
std::string HelpText(const std::string& command);

}  // namespace vesmar_cli
