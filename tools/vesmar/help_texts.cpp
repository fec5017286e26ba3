// The help texts of vesmar: plain text, one per command, printed by --help and
// by "vesmar help COMMAND". They are the tool's manual; keep them in step with
// the option table in arguments.cpp.
#include "arguments.h"

namespace vesmar_cli {

// Compares the name exactly, case included, and returns at the first match; anything else, an
// empty name too, falls through to the overview at the end. The result does not tell an unknown
// command from a request for the overview, so a caller that cares must check the name itself. Each
// text is a run of adjacent literals joined into one: every line needs its own \n, and a comma
// between two would make the return give only the last. Option descriptions start after 24
// characters, which leaves two spaces after "-k, --keep-old-files".
std::string HelpText(const std::string& command) {
  // The same argument position takes a picture or a plug-in, told apart by the extension, so a new
  // plug-in extension has to be added to this text too. "Where present" is needed because a CZ
  // header may lack the extension that holds offset, crop and bounds; SummarizeCz reports that as
  // hasExtension.
  if (command == "info") {
    return "usage: vesmar info [PLUGIN]\n"
           "       vesmar info PICTURE.cz\n"
           "\n"
           "Without a file, prints the plug-in's four GetPluginInfo texts: interface\n"
           "code, name, file filter and description. With a CZ picture, prints its\n"
           "header: format, size, depth, and where present its offset, crop and\n"
           "bounds. A file ending in .spi, .sph or .dll is a PLUGIN to load instead\n"
           "(Windows build only; the same as --plugin).\n";
  }
  // Here -h means human-readable sizes, not help, which is why the overview sends list users to
  // --help; keep the two in step. With powers of 1024, 1536 bytes show as 1.5K. The PATTERN rules
  // are left to the extract text, so a change to them is described there.
  if (command == "list") {
    return "usage: vesmar list ARCHIVE [PATTERN...] [-h] [--json] [--virtual]\n"
           "\n"
           "One line per entry, as the plug-in lists it: size, format (the entry's\n"
           "first bytes), width x height and depth for CZ pictures, and the name;\n"
           "then a totals line. The title recognised for the archive and the\n"
           "virtual pictures it offers are named below the table.\n"
           "PATTERN selects entries by name, as for extract.\n"
           "  -h, --human-readable  sizes as 1.5K, 234M, 2.0G (powers of 1024)\n"
           "  --json                one JSON object with every field, for scripts\n"
           "  --virtual             also list the virtual pictures as rows\n";
  }
  // The two readings of PATTERN follow IsPattern: an argument with *, ? or [ is matched by
  // MatchesPattern, any other is looked up as a name. VOICE01 has none of these and so finds
  // voice01.ogg, while VOICE* goes through the matcher, whose folding covers A-Z only, hence
  // "ASCII letters". The default, -k and --overwrite are the Replace, Keep and Force modes;
  // ParseOverwriteMode refuses -k and --overwrite together.
  if (command == "extract") {
    // The figures here are promises that must follow the code. Default --memory: 8G of memory
    // gives 2G, while 32G would give 8G and is cut to 4G. With --memory 512M and an archive of
    // 10,000 entries, the process may reach about 512M + 16M + 4M + 10M = 542M, if no single entry
    // exceeds 512M. Exit statuses: Ctrl-C is SIGINT, number 2, so a shell reports 130, and
    // SIGTERM, 15, gives 143. SIGXFSZ is listed apart because the process exits with 153 itself
    // instead of ending by the signal.
    return "usage: vesmar extract ARCHIVE [PATTERN...] [-o DIR] [options]\n"
           "       vesmar extract [-a] ARCHIVE... [-o DIR] [options]\n"
           "\n"
           "Extracts every entry, or those PATTERN selects, into DIR (default: the\n"
           "current directory). Entry names become safe file names inside DIR, cut\n"
           "at a character where the file system takes no more; names alike but for\n"
           "case, in any script, get name~2, name~3.\n"
           "PATTERN is an entry name, matched as the plug-in matches names (case\n"
           "and extension do not matter: VOICE01 finds voice01.ogg), or a\n"
           "shell-style pattern with *, ? (one character) and [...] (a set of\n"
           "characters), matched without regard to the case of ASCII letters\n"
           "against each listed name with and without its extension. Quote patterns\n"
           "so the shell leaves them alone. Files take the stored name, whatever\n"
           "case or suffix was typed; NAME.bmp4d and NAME.bmpA ask for that entry\n"
           "converted, #kuro.bmp4d and the like for a virtual picture.\n"
           "With -a, or when every argument is an existing .pak file (as the shell\n"
           "expands *.pak), all arguments are archives and each is extracted into a\n"
           "folder of its own name inside DIR (name~2 when two are alike).\n"
           "  -o, --output DIR      where to write (created when missing);\n"
           "                        '-o -' writes one entry to standard output\n"
           "  -O, --to-stdout       the same as '-o -'\n"
           "  -a, --archives        every argument is an archive\n"
           "  --as raw              the entry's bytes, Ogg audio unwrapped (default)\n"
           "  --as bmp4d            pictures laid out for display (composite, canvas)\n"
           "  --as bmpA             pictures at their own size\n"
           "                        (entries that are not CZ pictures stay raw)\n"
           "  --png                 converted pictures as PNG instead of BMP\n"
           "                        (without --as it means --as bmp4d)\n"
           "  --virtual             also the virtual pictures (#kuro, #fly_04, ...)\n"
           "                        that the archive's title offers\n"
           "  -k, --keep-old-files  never replace an existing file: skip the entry\n"
           "  --overwrite           replace existing files, read-only ones too\n"
           "                        Default: replace existing files that may be\n"
           "                        written, as tar does, so that extracting again\n"
           "                        refreshes a folder; a read-only file is never\n"
           "                        replaced unless --overwrite is given.\n"
           "  -j, --jobs N          requests in parallel (default: number of cores)\n"
           "  --memory SIZE         bytes the jobs may hold at once, together: the\n"
           "                        entries, bases, bitmaps (at the size their\n"
           "                        headers announce) and decode and PNG buffers\n"
           "                        (e.g. 512M, 2G; default: a quarter of the memory,\n"
           "                        at most 4G, 1G in the 32-bit Windows build). A\n"
           "                        larger entry waits until it can run alone. The\n"
           "                        process stays within SIZE (or that entry) plus\n"
           "                        at most 16M kept for the next entry and about\n"
           "                        4M, and 1K an entry of the archive, for itself.\n"
           "  -v, --verbose         print each file as it is written\n"
           "A progress line (percentage, rate, time left) is drawn on a terminal;\n"
           "the summary gives files, bytes and time. Exit status 1 when any entry\n"
           "failed; each failure is named on stderr with its reason.\n"
           "Each file is written under a hidden temporary name in DIR\n"
           "(.NAME.XXXXXXXXXXXX.vesmar-part) and renamed when complete. Interrupted\n"
           "by Ctrl-C, SIGTERM, SIGHUP or the file-size limit (SIGXFSZ), extract\n"
           "starts no new entry, removes the files it was writing, prints what it\n"
           "wrote on stderr and ends with that signal (a shell reports 128 + its\n"
           "number; SIGXFSZ exits with 153). On Windows, Ctrl-C, Ctrl-Break and\n"
           "closing the console do the same, with exit status 0xC000013A. A second\n"
           "signal ends it at once, temporaries still removed. Temporaries that a\n"
           "killed run left in DIR are removed by the next run into DIR; those a\n"
           "running extract is still writing are left alone.\n";
  }
  // With a file, OUT's extension picks the format; standard output has no name to read it from, so
  // there --png decides. An existing OUT under -k is a failure here, with exit status 1, whereas
  // extract skips that entry and goes on.
  if (command == "picture") {
    return "usage: vesmar picture FILE [-o OUT] [--png] [-k | --overwrite]\n"
           "\n"
           "Decodes a bare CZ image file with GetPicture and writes it to OUT: PNG\n"
           "when OUT ends in .png, BMP when it ends in .bmp (any other extension is\n"
           "refused). Without -o: FILE's name with .bmp (or .png with --png) in the\n"
           "current directory. '-o -' (or -O) writes BMP (PNG with --png) to\n"
           "standard output.\n"
           "  -k, --keep-old-files  fail rather than replace an existing OUT\n"
           "  --overwrite           replace OUT even when it is read-only\n";
  }
#if VESMAR_WITH_MOUNT
  // Compiled only when VESMAR_WITH_MOUNT is nonzero; otherwise "mount" and "umount" get the
  // overview. In this command -o takes mount options, not an output path. Asking for a picture's
  // size also decodes it, because the length of a PNG is known only once it is encoded; a detailed
  // listing of pictures/ can therefore be slow the first time. The pictures are described through
  // extract's options, so a change to those affects this text as well.
  if (command == "mount") {
    return "usage: vesmar mount ARCHIVE DIR [-f] [-o OPTIONS]\n"
           "\n"
           "Shows ARCHIVE as a read-only folder at DIR until 'vesmar umount DIR'.\n"
           "Every entry appears under the name extract gives its file, with the\n"
           "same bytes; pictures/ holds every CZ picture and every virtual picture\n"
           "of the archive's title as PNG, as 'extract --png --as bmpA --virtual'\n"
           "writes them. A picture is decoded when it is first looked at (its size\n"
           "too) and kept in a cache of 256M by default. Errors are logged to\n"
           "syslog, or to stderr with -f.\n"
           "  -f, --foreground      stay in the foreground until unmounted\n"
           "  -o, --option OPTIONS  cache=SIZE (e.g. 64M, 1G, 0 for none) and FUSE's\n"
           "                        own mount options, separated by commas\n";
  }
  if (command == "umount") {
    return "usage: vesmar umount DIR\n"
           "\n"
           "Unmounts a folder that 'vesmar mount' made (with fusermount3 -u).\n";
  }
#endif
  // Both picture limits apply at once: a picture 19999 pixels wide may be at most 3355 high, since
  // 19999 x 3356 is 67,116,644 and over the total. Settings are taken in the order option, --like
  // original, default: an opaque RGB picture without either becomes a 24-bit cz3, and one with
  // alpha a 32-bit cz3. As with picture, -k fails when OUT exists.
  if (command == "encode") {
    return "usage: vesmar encode INPUT [-o OUT] [--like FILE] [options]\n"
           "\n"
           "Writes INPUT, a PNG or BMP picture, as a CZ file that decodes to exactly\n"
           "its pixels, alpha included (checked before OUT is written). Without -o:\n"
           "INPUT's name with .cz in the current directory; '-o -' (or -O) writes to\n"
           "standard output.\n"
           "PNG: any kind; 16-bit samples are rounded to 8 bits, grey becomes RGB,\n"
           "palettes are expanded, transparency becomes alpha, interlaced files are\n"
           "taken, and no gamma is applied (the stored values are kept). PNG input\n"
           "needs libpng, which the Windows build does not have: give it a BMP.\n"
           "BMP: uncompressed 24- or 32-bit, bottom-up or top-down; the fourth byte\n"
           "of a 32-bit BMP is alpha, as vesmar writes it. Pictures are at most\n"
           "19999 pixels on a side and 67,108,864 pixels (8192 x 8192) in all.\n"
           "  --like FILE           encode like FILE, an original CZ picture: keep its\n"
           "                        format, depth, header length, offset, crop,\n"
           "                        bounds and every other header byte, and its block\n"
           "                        layout where the new pixels fit it; an 8-bit\n"
           "                        original's palette keeps its order when it holds\n"
           "                        every colour. The options below override it.\n"
           "  --format FORMAT       cz0, cz1, cz3 or cz4 (default: cz3, or the\n"
           "                        original's with --like); CZ2 cannot be written\n"
           "  --depth BITS          8, 24 or 32 bits per pixel (default: the\n"
           "                        original's with --like, else 24 for RGB and 32\n"
           "                        for pictures with alpha); 8 makes a palette of\n"
           "                        the picture's colours (at most 256), 24 needs\n"
           "                        every pixel opaque; CZ4 is always 32 bits, so\n"
           "                        cz4 alone means 32\n"
           "  --offset X,Y          where the picture sits on its canvas\n"
           "  --crop W,H            the crop size in the header\n"
           "  --bounds W,H          the canvas size in the header\n"
           "                        Without --like the header is 36 bytes: these\n"
           "                        fields as given, every other byte 0.\n"
           "  -o, --output OUT      the CZ file to write; '-' for standard output\n"
           "  -O, --to-stdout       the same as '-o -'\n"
           "  -k, --keep-old-files  fail rather than replace an existing OUT\n"
           "  --overwrite           replace OUT even when it is read-only\n";
  }
  // "Or the overview" relies on the last return, which a call with an empty name reaches.
  if (command == "help") {
    return "usage: vesmar help [COMMAND]\n"
           "\n"
           "Prints the help of COMMAND, or the overview.\n";
  }
  // The #if may stand between the literals because directives are handled before adjacent strings
  // are joined. It must use the same condition as the mount and umount texts above, or the
  // overview would list commands whose help is not there. A new command needs a row here as well
  // as its own text. The last lines sum up the exit statuses that extract explains in detail, so
  // the two have to change together.
  return "usage: vesmar [--plugin PATH] [-q] COMMAND [ARGS]\n"
         "\n"
         "A command-line host for the vesmar archive plug-in.\n"
         "  info [FILE]           the plug-in's texts, or a CZ picture's header\n"
         "  list ARCHIVE          the entries of a .pak archive\n"
         "  extract ARCHIVE...    write entries out, raw or converted to BMP/PNG\n"
         "  picture FILE          decode a bare CZ image\n"
#if VESMAR_WITH_MOUNT
         "  mount ARCHIVE DIR     show an archive as a read-only folder\n"
         "  umount DIR            unmount it again\n"
#endif
         "  encode INPUT          write a PNG or BMP picture as a CZ image\n"
         "  help [COMMAND]        help for a command\n"
         "Options for every command:\n"
         "  --plugin PATH         the plug-in to load (Windows build), by default\n"
         "                        vesmar.spi beside vesmar.exe, or vesmar.sph\n"
         "                        beside the 64-bit vesmar.exe\n"
         "  -q, --quiet           no progress line and no summary\n"
         "  -h, --help            help for the command (list: use --help)\n"
         "  -V, --version         the version of vesmar\n"
         "'vesmar help COMMAND' or 'vesmar COMMAND --help' describes each command.\n"
         "Exit status: 0 success, 1 failure, 2 usage error; extract and picture\n"
         "stopped by a signal end with it (128 + its number in a shell; 153 for\n"
         "SIGXFSZ), on Windows with 0xC000013A.\n";
}

}  // namespace vesmar_cli
