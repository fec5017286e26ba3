// Parses "vesmar COMMAND [options] [arguments]" against the option table of the
// command; options may come before or after the arguments, "--" ends them.
// It does not open files or check values beyond whether one is present.
#include "arguments.h"

#include <cstring>

namespace vesmar_cli {

namespace {

// Turns the argument list into a CommandLine holding the command word, the positional arguments
// and the options, and supplies the help texts. ParseCommandLine walks the arguments once, looking
// each option up in the table below, then checks every collected option again against the final
// command. That second pass is needed because options may stand before the command word. Options
// are stored under their long names, so Has and Value must be asked for "output", not "o". A
// failed parse returns false with a message and may leave the result partly filled.
struct OptionSpec {
  const char* command;  // nullptr: allowed with every command
  const char* longName;
  char shortName;  // 0: none
  bool takesValue;
};

// An option shared by several commands has a row for each. Its rows must agree on takesValue,
// because an option ahead of the command word is read by the first row that matches: "output"
// takes a value in both of its rows, "png" in neither.
constexpr OptionSpec kOptions[] = {
    {nullptr, "help", 'h', false},    {nullptr, "quiet", 'q', false},
    {nullptr, "plugin", 0, true},     {"list", "json", 0, false},
    {"extract", "output", 'o', true}, {"extract", "as", 0, true},
    {"extract", "png", 0, false},     {"extract", "virtual", 0, false},
    {"extract", "jobs", 'j', true},   {"extract", "verbose", 'v', false},
    {"picture", "output", 'o', true}, {"picture", "png", 0, false},
};

// A command added here also needs its own branch in HelpText, or it gets the general text.
constexpr const char* kCommands[] = {"info", "list", "extract", "picture"};

bool IsCommand(const std::string& word) {
  for (const char* command : kCommands) {
    if (word == command) return true;
  }
  return false;
}

// Callers pass a long or a short name and leave the other empty or 0. The unset one is skipped,
// otherwise 0 would match each row that has no short name. With an empty command only the rows for
// every command can match.
const OptionSpec* FindOption(const std::string& command, const std::string& longName,
                             char shortName) {
  for (const OptionSpec& known : kOptions) {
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

bool CommandLine::Has(const std::string& name) const {
  for (const ParsedOption& option : options) {
    if (option.name == name) return true;
  }
  return false;
}

// The last occurrence wins: "-o a -o b" gives "b". A missing option and an empty value both return
// an empty string; Has tells them apart.
std::string CommandLine::Value(const std::string& name) const {
  std::string value;
  for (const ParsedOption& option : options) {
    if (option.name == name) value = option.value;
  }
  return value;
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  out = CommandLine{};
  // The command word may follow global options, so find it first.
  std::vector<std::string> rest;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only the first "--" is dropped. After it, words with a dash are ordinary: "extract a.pak --
    // -x" has "-x" as its second positional argument.
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" is not an option but an ordinary word.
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
      out.positional.push_back(arg);
      continue;
    }
    std::string longName;
    char shortName = 0;
    std::string inlineValue;
    bool hasInlineValue = false;
    if (arg.compare(0, 2, "--") == 0) {
      longName = arg.substr(2);
      // Splits at the first '=', so "--output=a=b" has the value "a=b".
      std::size_t equals = longName.find('=');
      if (equals != std::string::npos) {
        inlineValue = longName.substr(equals + 1);
        longName.resize(equals);
        hasInlineValue = true;
      }
    } else if (arg.size() == 2) {
      shortName = arg[1];
    } else {
      // "-oDIR" style: a short option with its value attached.
      shortName = arg[1];
      // Short options cannot be bundled: "-qv" is read as -q with the value "v" and is refused,
      // because -q takes none.
      inlineValue = arg.substr(2);
      hasInlineValue = true;
    }
    // Options seen before the command word are checked once it is known.
    const OptionSpec* known = FindOption(out.command, longName, shortName);
    // The wider search applies only until the command is known; after that, another command's
    // option is refused right here.
    if (known == nullptr && out.command.empty()) {
      for (const char* command : kCommands) {
        known = FindOption(command, longName, shortName);
        if (known != nullptr) break;
      }
    }
    if (known == nullptr) {
      error = "unknown option '" + arg + "'" + Where(out.command);
      return false;
    }
    ParsedOption option{known->longName, {}};
    if (known->takesValue) {
      if (hasInlineValue) {
        option.value = inlineValue;
      } else if (i + 1 < args.size()) {
        // Takes the next argument whatever it looks like, so "-o --png" writes to a directory
        // called "--png". Skipping it also keeps the value in "--plugin X list" from being taken
        // for the command.
        option.value = args[++i];
      } else {
        error = "option '" + arg + "' needs a value";
        return false;
      }
    } else if (hasInlineValue) {
      error = "option '" + arg + "' takes no value";
      return false;
    }
    out.options.push_back(option);
  }
  // Catches "--json extract a.pak": the loop accepted --json through "list", but "extract" does
  // not have it. With no command at all, options such as --help pass and the parse succeeds, so
  // the caller must expect an empty command.
  for (const ParsedOption& option : out.options) {
    if (FindOption(out.command, option.name, 0) == nullptr) {
      error = "option '--" + option.name + "' does not apply" + Where(out.command);
      return false;
    }
  }
  return true;
}

// An empty or unknown command gets the general text at the end, so help works without a command
// word.
std::string HelpText(const std::string& command) {
  if (command == "info") {
    return "usage: vesmar info [PLUGIN]\n"
           "\n"
           "Prints the plug-in's four GetPluginInfo texts: interface code, name,\n"
           "file filter and its description. PLUGIN is the path of vesmar.spi\n"
           "(Windows build only; the same as --plugin).\n";
  }
  if (command == "list") {
    return "usage: vesmar list ARCHIVE [--json]\n"
           "\n"
           "One line per entry, as the plug-in lists it: name, size, the first\n"
           "bytes of the entry (the record's method field) and its position.\n"
           "  --json      a JSON array of the records instead, for scripts\n";
  }
  if (command == "extract") {
    return "usage: vesmar extract ARCHIVE [NAME...] [-o DIR] [--as raw|bmp4d|bmpA]\n"
           "                      [--png] [--virtual] [--jobs N] [-v]\n"
           "\n"
           "Extracts every entry, or the entries named, into DIR (default: the\n"
           "current directory). Entry names become safe file names inside DIR.\n"
           "  -o, --output DIR   where to write (created when missing)\n"
           "  --as raw           the entry's bytes, Ogg audio unwrapped (default)\n"
           "  --as bmp4d         pictures laid out for display (composite, canvas)\n"
           "  --as bmpA          pictures at their own size\n"
           "                     (entries that are not CZ pictures stay raw)\n"
           "  --png              write converted pictures as PNG instead of BMP\n"
           "                     (without --as it means --as bmp4d)\n"
           "  --virtual          also the virtual entries (#kuro, #fly_04, ...) that\n"
           "                     the archive offers and the plug-in can render\n"
           "  -j, --jobs N       requests in parallel (default: number of cores)\n"
           "  -v, --verbose      print each file written\n"
           "Exit status 1 when any entry failed; each failure is named on stderr.\n";
  }
  if (command == "picture") {
    return "usage: vesmar picture FILE [-o OUT] [--png]\n"
           "\n"
           "Decodes a bare CZ image file with GetPicture and writes it as a BMP\n"
           "(or PNG with --png) to OUT, by default FILE's name with .bmp or .png\n"
           "in the current directory.\n";
  }
  return "usage: vesmar [--plugin PATH] [-q] COMMAND [ARGS]\n"
         "\n"
         "A command-line host for the vesmar archive plug-in.\n"
         "  info [PLUGIN]      the plug-in's identification texts\n"
         "  list ARCHIVE       the entries of a .pak archive\n"
         "  extract ARCHIVE    write entries out, raw or converted to BMP/PNG\n"
         "  picture FILE       decode a bare CZ image\n"
         "Options for every command:\n"
         "  --plugin PATH      vesmar.spi to load (Windows build; default: beside\n"
         "                     vesmar.exe)\n"
         "  -q, --quiet        no progress bar and no summary\n"
         "  -h, --help         help for the command\n"
         "'vesmar COMMAND --help' describes each command.\n"
         "Exit status: 0 success, 1 failure, 2 usage error.\n";
}

}  // namespace vesmar_cli
