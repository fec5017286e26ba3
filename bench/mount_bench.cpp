// `vesmar mount` on the 100000-entry archive with names: mounting it and
// listing its folder once, against listing an ordinary folder holding as
// many (empty) files. Runs only where the command has the mount and
// /dev/fuse can be used; the mount is taken down outside the timing.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "kit/pak_writer.h"
#include "kit/temp_file.h"

#if defined(VESMAR_CLI_PATH) && defined(VESMAR_BENCH_MOUNT)

namespace {

// Times the mount command plus one listing, and the listing of an ordinary folder as a baseline.
// ManyNamed prepares the archive and two empty folders once; MountAndList uses the first as its
// mount point, and ListPlainFolder fills the second before its loop. CountEntries does the listing
// for both, and its count also serves as the check that the listing was complete.
constexpr std::uint32_t kEntries = 100000;

struct Setup {
  std::unique_ptr<kit::TempDir> dir;
  std::string archive;
  std::string mountPoint;
  std::string plainFolder;
};

const Setup& ManyNamed() {
  static const Setup setup = [] {
    Setup made;
    made.dir = std::make_unique<kit::TempDir>();
    made.archive = made.dir->Write("many.pak", kit::BuildPak(kit::ManyEntries(kEntries, true, 64)));
    made.mountPoint = made.dir->path() + "/mnt";
    made.plainFolder = made.dir->path() + "/plain";
    mkdir(made.mountPoint.c_str(), 0700);
    mkdir(made.plainFolder.c_str(), 0700);
    return made;
  }();
  return setup;
}

// A folder that cannot be opened counts as 0, which both callers see as a wrong count. The entries
// . and .. are left out because readdir reports them along with the files.
std::size_t CountEntries(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return 0;
  std::size_t count = 0;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++count;
  }
  closedir(dir);
  return count;
}

void MountAndList(benchmark::State& state) {
  const Setup& setup = ManyNamed();
  if (access("/dev/fuse", R_OK | W_OK) != 0) {
    state.SkipWithError("/dev/fuse cannot be used here");
    return;
  }
  // The single quotes keep the shell from splitting paths that contain spaces.
  const std::string mount =
      std::string(VESMAR_CLI_PATH) + " mount '" + setup.archive + "' '" + setup.mountPoint + "'";
  const std::string umount = std::string(VESMAR_CLI_PATH) + " umount '" + setup.mountPoint + "'";
  for (auto _ : state) {
    if (std::system(mount.c_str()) != 0) {
      state.SkipWithError("vesmar mount failed");
      break;
    }
    // The listing starts as soon as the command returns, so the mount must be usable by then.
    const std::size_t listed = CountEntries(setup.mountPoint);
    state.PauseTiming();
    // Every iteration has to unmount, because the next one mounts on the same folder. The result
    // is kept and checked only after timing resumes.
    const bool unmounted = std::system(umount.c_str()) == 0;
    state.ResumeTiming();
    // Every entry, and pictures/: they all start like CZ3 pictures.
    if (listed != kEntries + 1 || !unmounted) {
      // The expected count is 100000 + 1 = 100001; one entry short would read "listed 100000".
      state.SkipWithError(
          ("listed " + std::to_string(listed) + (unmounted ? "" : ", not unmounted")).c_str());
      break;
    }
  }
}

void ListPlainFolder(benchmark::State& state) {
  const Setup& setup = ManyNamed();
  // The library may call this function several times while it settles on an iteration count; the
  // static initialiser creates the 100000 files only on the first call.
  static const bool filled = [&] {
    for (std::uint32_t i = 0; i < kEntries; ++i) {
      const std::string path = setup.plainFolder + "/name" + std::to_string(i) + ".CZ3";
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
      // A file that cannot be created is passed over here and shows up as a wrong count in the
      // loop.
      if (fd >= 0) close(fd);
    }
    return true;
  }();
  (void)filled;
  for (auto _ : state) {
    if (CountEntries(setup.plainFolder) != kEntries) state.SkipWithError("files missing");
  }
}

// The fixed count replaces the library's own search for one, so a run mounts and unmounts five
// times.
BENCHMARK(MountAndList)
    ->Name("mount_100000_named/mount and list the folder")
    ->UseRealTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ListPlainFolder)
    ->Name("mount_100000_named/baseline list a plain folder of as many files")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

#endif
