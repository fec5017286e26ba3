// Temporary-then-rename writes. The temporary is made by the per-system file
// layer with O_EXCL / CREATE_NEW under a name drawn from a random source, so
// neither another vesmar run nor a planted link can be written through.
#include "output_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "native_files.h"
#include "utf8_paths.h"

namespace vesmar_cli {

namespace fs = std::filesystem;

namespace {

// Puts bytes into a file by way of a temporary in the destination's own folder. WriteOutputFile
// first asks CheckOutputPath whether the target may be written, then creates the temporary under a
// name from NextRandom and TemporaryNameFor, writes it, closes it and moves it over the final
// name. Once the temporary exists, a failure at any of these steps removes it. EnsureDirectory and
// WriteToStdout are independent of that sequence.
std::uint64_t Mix(std::uint64_t x) {  // splitmix64
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The seed is made once per process, and the atomic counter gives concurrent callers different
// inputs to Mix. The clock is mixed in because the standard lets random_device be a deterministic
// generator.
std::uint64_t NextRandom() {
  static const std::uint64_t seed = [] {
    std::random_device device;
    std::uint64_t value = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    return value ^
           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }();
  static std::atomic<std::uint64_t> counter{0};
  return Mix(seed + counter.fetch_add(1));
}

std::string ParentOf(const std::string& path) {
  return TextOf(PathOf(path).parent_path());
}

std::string FileNameOf(const std::string& path) {
  return TextOf(PathOf(path).filename());
}

// True only when nobody has a write bit: mode 0444 is read-only, 0644 and 0464 are not.
bool IsReadOnly(fs::perms perms) {
  return (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
         fs::perms::none;
}

}  // namespace

std::string TemporaryNameFor(const std::string& finalName, std::uint64_t random) {
  // This leaves 229 bytes for the name, so the full result is at most 255.
  constexpr std::size_t kRoom = 255 - 1 - 13 - 12;  // "." + ".XXXXXXXXXXXX" + ".vesmar-part"
  std::string name = finalName;
  if (name.size() > kRoom) {
    std::size_t cut = kRoom;
    // Never split a UTF-8 sequence: the name must stay valid for wide APIs.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  char suffix[24];
  // The 48-bit mask and the zero padding fix the suffix at 13 characters, the length kRoom allows
  // for.
  std::snprintf(suffix, sizeof suffix, ".%012llx",
                static_cast<unsigned long long>(random) & 0xFFFFFFFFFFFFull);
  return "." + name + suffix + ".vesmar-part";
}

// Written here only means that writing may go ahead; nothing has been touched yet.
WriteOutcome CheckOutputPath(const std::string& path, OverwriteMode mode, std::string& error) {
  std::error_code code;
  // Looks at a link itself, not its target, so a dangling link counts as existing and a link to a
  // folder is not taken for a folder.
  fs::file_status status = fs::symlink_status(PathOf(path), code);
  // A status that cannot be read is not an error here; creating or moving the file will report the
  // real trouble.
  if (code || !fs::exists(status)) return WriteOutcome::Written;
  if (fs::is_directory(status)) {
    error = "cannot write " + path + ": a folder of that name is in the way";
    return WriteOutcome::Failed;
  }
  if (mode == OverwriteMode::Keep) return WriteOutcome::Kept;
  if (mode == OverwriteMode::Replace && fs::is_regular_file(status) &&
      IsReadOnly(status.permissions())) {
    error = "not replacing " + path + ": it is read-only (--overwrite replaces it)";
    return WriteOutcome::Failed;
  }
  return WriteOutcome::Written;
}

WriteOutcome WriteOutputFile(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                             OverwriteMode mode, std::string& error) {
  WriteOutcome allowed = CheckOutputPath(path, mode, error);
  if (allowed != WriteOutcome::Written) return allowed;
  const std::string folder = ParentOf(path);
  const std::string finalName = FileNameOf(path);
  NewFile file;
  std::string reason;
  CreateOutcome created = CreateOutcome::NameTaken;
  // Only a name collision is worth another draw; other failures end the loop at once.
  for (int attempt = 0; attempt < 64 && created == CreateOutcome::NameTaken; ++attempt) {
    created =
        CreateNewFile(JoinPath(folder, TemporaryNameFor(finalName, NextRandom())), file, reason);
  }
  if (created != CreateOutcome::Created) {
    if (created == CreateOutcome::NameTaken) reason = "no free temporary name";
    error = "cannot write " + path + ": " + reason;
    return WriteOutcome::Failed;
  }
  bool ok = WriteNewFile(file, bytes, size, reason);
  std::string closeReason;
  // Closes even after a failed write, and into a separate string, so the first reason is the one
  // reported. A close can itself reveal a write error, so it must succeed before the move.
  bool closed = CloseNewFile(file, closeReason);
  if (ok && !closed) {
    ok = false;
    reason = closeReason;
  }
  if (ok) {
    // Comes after the new contents are complete, so a failed write leaves the existing file alone.
    if (mode == OverwriteMode::Force) AllowReplacing(path);
    // With Keep, replacing is off: a file that appeared since CheckOutputPath stays and the
    // outcome is Kept, not Failed.
    MoveOutcome moved = MoveIntoPlace(file.path, path, mode != OverwriteMode::Keep, reason);
    if (moved == MoveOutcome::Moved) return WriteOutcome::Written;
    RemoveFileQuietly(file.path);
    if (moved == MoveOutcome::TargetExists) return WriteOutcome::Kept;
    error = "cannot write " + path + ": " + reason;
    return WriteOutcome::Failed;
  }
  RemoveFileQuietly(file.path);
  error = "cannot write " + path + ": " + reason;
  return WriteOutcome::Failed;
}

bool EnsureDirectory(const std::string& directory, std::string& error) {
  std::error_code code;
  const fs::path path = PathOf(directory);
  // Follows links, so a link to a folder is accepted; the symlink_status test below then catches
  // files and dangling links.
  if (fs::is_directory(path, code)) return true;
  if (fs::exists(fs::symlink_status(path, code))) {
    error = "cannot use " + directory + " as the output folder: it is not a folder";
    return false;
  }
  fs::create_directories(path, code);
  if (code || !fs::is_directory(path, code)) {
    error = "cannot create the output folder " + directory +
            (code ? ": " + code.message() : std::string());
    return false;
  }
  return true;
}

bool WriteToStdout(const std::uint8_t* bytes, std::size_t size, std::string& error) {
  // In text mode Windows would turn each "\n" byte into "\r\n" and corrupt binary output.
  SetStdoutBinary();
  // Cleared so that an older error is not reported as the cause of this one.
  errno = 0;
  bool ok = size == 0 || std::fwrite(bytes, 1, size, stdout) == size;
  // The flush stands first in the condition so that it runs even after a short write; a full disk
  // may show only here, when buffered bytes go out.
  ok = std::fflush(stdout) == 0 && ok;
  if (!ok) {
    error = std::string("cannot write to standard output: ") +
            (errno != 0 ? std::generic_category().message(errno) : "write error");
  }
  return ok;
}

}  // namespace vesmar_cli
