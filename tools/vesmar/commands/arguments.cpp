// Parses "vesmar COMMAND [options] [arguments]" against the option table of the
// command; options may come before or after the arguments, "--" ends them, and
// flags may be bundled ("-qv"). "-a" takes the arguments after it, up to a
// "--", as archives. It does not open files or judge values.
#include "commands/arguments.h"

#include <cstring>

namespace vesmar_cli {

namespace {

// Turns the argument words into a command, its options and its plain arguments, guided by one
// table of known options. ParseCommandLine walks the words once from left to right and resolves
// each option through FindOption, which also tells it whether a value follows. Options are stored
// under their long names, so Has, Value and Values are asked for "output" whether the user typed
// -o or --output. Because options may come before the command word, a last pass checks each of
// them against the command that was finally found.
struct KnownOption {
  const char* command;  // nullptr: allowed with every command
  const char* longName;
  char shortName;  // 0: none
  bool takesValue;
};

// Options of one command come before the global ones, so that a command may
// give a letter its own meaning ("list -h" is human-readable sizes, as in ls).
constexpr KnownOption kOptions[] = {
    {"list", "json", 0, false},
    {"list", "human-readable", 'h', false},
    {"list", "virtual", 0, false},
    {"list", "archives", 'a', false},
    {"list", "pattern", 'p', true},
    {"list", "names", '1', false},
    {"list", "long", 'l', false},
    {"extract", "output", 'o', true},
    {"extract", "to-stdout", 'O', false},
    {"extract", "archives", 'a', false},
    {"extract", "pattern", 'p', true},
    {"extract", "force", 0, false},
    {"extract", "as", 0, true},
    {"extract", "png", 0, false},
    {"extract", "virtual", 0, false},
    {"extract", "jobs", 'j', true},
    {"extract", "memory", 0, true},
    {"extract", "verbose", 'v', false},
    {"extract", "keep-old-files", 'k', false},
    {"extract", "overwrite", 0, false},
    {"picture", "output", 'o', true},
    {"picture", "to-stdout", 'O', false},
    {"picture", "png", 0, false},
    {"picture", "overwrite", 0, false},
    {"picture", "keep-old-files", 'k', false},
    {"picture", "force", 0, false},
#if VESMAR_WITH_MOUNT
    {"mount", "foreground", 'f', false},
    {"mount", "option", 'o', true},
#endif
    {"encode", "output", 'o', true},
    {"encode", "to-stdout", 'O', false},
    {"encode", "format", 0, true},
    {"encode", "depth", 0, true},
    {"encode", "like", 0, true},
    {"encode", "offset", 0, true},
    {"encode", "crop", 0, true},
    {"encode", "bounds", 0, true},
    {"encode", "overwrite", 0, false},
    {"encode", "keep-old-files", 'k', false},
    {"encode", "force", 0, false},
    {"replace", "output", 'o', true},
    {"replace", "in-place", 0, false},
    {"replace", "new-size", 0, false},
    {"replace", "overwrite", 0, false},
    {"replace", "keep-old-files", 'k', false},
    {"pack", "output", 'o', true},
    {"pack", "overwrite", 0, false},
    {"pack", "keep-old-files", 'k', false},
    {nullptr, "help", 'h', false},
    {nullptr, "version", 'V', false},
    {nullptr, "quiet", 'q', false},
    {nullptr, "plugin", 0, true},
};

// The order matters for options typed before the command word: lookUp tries these commands in turn
// and takes the first that knows the option.
constexpr const char* kCommands[] = {"info",   "list",    "extract", "picture",
                                     "encode", "replace", "unpack",  "pack",
#if VESMAR_WITH_MOUNT
                                     "mount",  "umount",
#endif
                                     "help"};

// The first matching row wins, so the order of the table decides. An empty long name or a zero
// letter means "do not compare this"; without the test for zero, a search by long name would match
// the first row that has no letter. An empty command matches only the global rows.
const KnownOption* FindOption(const std::string& command, const std::string& longName,
                              char shortName) {
  for (const KnownOption& known : kOptions) {
    if (known.command != nullptr && command != known.command) continue;
    if (!longName.empty() && longName == known.longName) return &known;
    if (shortName != 0 && shortName == known.shortName) return &known;
  }
  return nullptr;
}

std::string Where(const std::string& command) {
  return command.empty() ? std::string() : " for '" + command + "'";
}

}  // namespace

bool IsCommand(const std::string& word) {
  for (const char* command : kCommands) {
    if (word == command) return true;
  }
  return false;
}

bool CommandLine::Has(const std::string& name) const {
  for (const ParsedOption& option : options) {
    if (option.name == name) return true;
  }
  return false;
}

// The last occurrence wins: "-o a -o b" gives "b". An absent option and an empty value both give
// an empty string, so callers use Has to tell them apart.
std::string CommandLine::Value(const std::string& name) const {
  std::string value;
  for (const ParsedOption& option : options) {
    if (option.name == name) value = option.value;
  }
  return value;
}

std::vector<std::string> CommandLine::Values(const std::string& name) const {
  std::vector<std::string> values;
  for (const ParsedOption& option : options) {
    if (option.name == name) values.push_back(option.value);
  }
  return values;
}

// The result is reset first and filled along the way, so after a failure it holds whatever was
// read before the error. A line without a command word still succeeds if its options are global:
// "--help" alone returns true with an empty command.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  out = CommandLine{};
  bool optionsEnded = false;
  bool inArchiveList = false;  // after -a, until "--"
  // Options seen before the command word are taken as global ones, or as the
  // first command's that knows them; they are checked again once it is known.
  auto lookUp = [&](const std::string& longName, char shortName) -> const KnownOption* {
    // Until the command is known, only global rows match here, so "-h list" means help while "list
    // -h" means human-readable. An early "-o" is not global and is resolved through extract, the
    // first command in the list that has it.
    const KnownOption* known = FindOption(out.command, longName, shortName);
    if (known == nullptr && out.command.empty()) {
      for (const char* command : kCommands) {
        known = FindOption(command, longName, shortName);
        if (known != nullptr) break;
      }
    }
    return known;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      // In "-a x.pak y.pak -- cg*" this "--" only closes the list, so "cg*" becomes a positional
      // argument and later options are still read. It takes a second "--" to end the options.
      if (inArchiveList) {
        inArchiveList = false;
        out.archivesClosed = true;
      } else {
        optionsEnded = true;
      }
      continue;
    }
    // "-" alone is an argument (standard output for -o), not an option.
    bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!isOption && out.command.empty()) {
      if (!IsCommand(arg)) {
        error = "unknown command '" + arg + "'";
        return false;
      }
      out.command = arg;
      continue;
    }
    if (!isOption) {
      (inArchiveList ? out.archives : out.positional).push_back(arg);
      continue;
    }
    if (arg.compare(0, 2, "--") == 0) {
      std::string longName = arg.substr(2);
      std::string inlineValue;
      bool hasInlineValue = false;
      // Split at the first "=", so "--output=a=b" has the value "a=b". "--output=" counts as
      // having an empty value, and the next word is then not taken for it.
      std::size_t equals = longName.find('=');
      if (equals != std::string::npos) {
        inlineValue = longName.substr(equals + 1);
        longName.resize(equals);
        hasInlineValue = true;
      }
      const KnownOption* known = lookUp(longName, 0);
      if (known == nullptr) {
        error = "unknown option '" + arg + "'" + Where(out.command);
        return false;
      }
      if (std::strcmp(known->longName, "archives") == 0) inArchiveList = true;
      ParsedOption option{known->longName, {}};
      if (known->takesValue) {
        if (hasInlineValue) {
          option.value = inlineValue;
        } else if (i + 1 < args.size()) {
          // The next word is taken whatever it looks like, even "--" or another option, and the
          // increment keeps the loop from reading it again.
          option.value = args[++i];
        } else {
          error = "option '" + arg + "' needs a value";
          return false;
        }
      } else if (hasInlineValue) {
        error = "option '--" + longName + "' takes no value";
        return false;
      }
      out.options.push_back(option);
      continue;
    }
    // One or more short options: "-q", "-qv", "-oDIR", "-j4", "-o DIR".
    for (std::size_t at = 1; at < arg.size(); ++at) {
      const char shortName = arg[at];
      const KnownOption* known = lookUp(std::string(), shortName);
      if (known == nullptr) {
        error = "unknown option '-" + std::string(1, shortName) + "'" + Where(out.command);
        return false;
      }
      // Only opens the list; the rest of the bundle is still read as options, and so are option
      // words between the archives.
      if (std::strcmp(known->longName, "archives") == 0) inArchiveList = true;
      ParsedOption option{known->longName, {}};
      if (known->takesValue) {
        // The rest of the word is the value, so an option that takes one ends the bundle: "-qoDIR"
        // is -q and then -o with "DIR".
        if (at + 1 < arg.size()) {
          option.value = arg.substr(at + 1);
        } else if (i + 1 < args.size()) {
          option.value = args[++i];
        } else {
          error = "option '-" + std::string(1, shortName) + "' needs a value";
          return false;
        }
        out.options.push_back(option);
        break;
      }
      out.options.push_back(option);
    }
  }
  // Checks by long name, since the letter was already resolved. In "-o x list", -o was accepted as
  // "output" before the command was known; list has no such option, so the line is refused here.
  for (const ParsedOption& option : out.options) {
    if (FindOption(out.command, option.name, 0) == nullptr) {
      error = "option '--" + option.name + "' does not apply" + Where(out.command);
      return false;
    }
  }
  return true;
}

}  // namespace vesmar_cli
