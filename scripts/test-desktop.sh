#!/usr/bin/env bash
# The desktop checks that need more than a test binary, run after the native
# suite on its build (default build/):
#   1. the mount benchmark: mounting the 100000-entry archive and listing it
#      takes under a second;
#   2. Eye of GNOME under Xvfb opens a CZ picture from a mounted archive, and
#      the picture's pixels are found in a screenshot at 100% zoom;
#   3. the .deb (scripts/package.sh) installs in a fresh Debian root with
#      dpkg -i and apt-get -f install, after which gdk-pixbuf-thumbnailer and
#      Qt 5 and Qt 6 programs read CZ pictures with no environment set. The
#      root is made once with debootstrap and kept in BUILD/debian-root.tar,
#      the packages apt fetched in BUILD/debian-apt-cache (VESMAR_ROOT_CACHE
#      names another folder for both, e.g. one that outlives the build).
# A check whose tools or devices are missing says SKIPPED and why; any other
# failure fails the script.
#   test-desktop.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
vesmar=$build/tools/vesmar
[ -x "$vesmar" ] || { echo "test-desktop: build $build first" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/vesmar-desktop.XXXXXX")
cleanup_steps=()
cleanup() {
  for ((i = ${#cleanup_steps[@]} - 1; i >= 0; i--)); do eval "${cleanup_steps[$i]}" || true; done
  rm -rf "$work"
}
trap cleanup EXIT
passed=0 failed=0 skipped=0
pass() { echo "PASSED: $*"; passed=$((passed + 1)); }
fail() { echo "FAILED: $*" >&2; failed=$((failed + 1)); }
skip() { echo "SKIPPED: $*"; skipped=$((skipped + 1)); }

fuse_usable() {
  # The FUSE device is character device 10, 229 (st_rdev in hex: a:e5).
  [ -c /dev/fuse ] && [ "$(stat -c %t:%T /dev/fuse)" = a:e5 ] && (exec 3<>/dev/fuse) 2>/dev/null &&
    command -v fusermount3 >/dev/null
}

samples=$build/tests/e2e/samples
[ -d "$samples/misc" ] || "$build/tools/make_samples/make_samples" "$samples" >/dev/null

# --- 1. mount benchmark --------------------------------------------------
bench=$build/bench/vesmar_bench
if ! fuse_usable; then
  skip "mount benchmark: /dev/fuse or fusermount3 cannot be used here"
elif [ ! -x "$bench" ]; then
  skip "mount benchmark: the benchmarks are not built (Google Benchmark missing)"
else
  "$bench" --benchmark_filter='mount_100000_named/mount' --benchmark_color=false \
    >"$work/bench.log" 2>&1 || true
  ms=$(awk '/mount and list the folder/ {for (i = 1; i < NF; i++) if ($(i + 1) == "ms") {print $i; exit}}' \
    "$work/bench.log")
  if [ -z "$ms" ]; then
    fail "mount benchmark gave no time: $(grep -i error "$work/bench.log" || tail -3 "$work/bench.log")"
  elif awk -v t="$ms" 'BEGIN {exit !(t < 1000)}'; then
    pass "mounting and listing 100000 entries takes $ms ms (under a second)"
  else
    fail "mounting and listing 100000 entries takes $ms ms, not under a second"
  fi
fi

# --- 2. Eye of GNOME ----------------------------------------------------
eog_check() {
  local archive=$samples/profile0/bgcg.pak picture=cgbg01
  local mnt=$work/eog-mnt display=:$((90 + RANDOM % 800))
  mkdir -p "$mnt"
  "$vesmar" mount "$archive" "$mnt" || { fail "eog: vesmar mount failed"; return; }
  cleanup_steps+=("'$vesmar' umount '$mnt'")
  Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  local xvfb=$!
  cleanup_steps+=("kill $xvfb")
  sleep 1
  # The loader and the MIME type from the build, as the package installs them.
  DISPLAY=$display NO_AT_BRIDGE=1 GDK_PIXBUF_MODULE_FILE=$build/integrations/gdk-pixbuf/loaders.cache \
    XDG_DATA_DIRS=$build/xdg:/usr/share dbus-run-session -- \
    sh -c 'eog "$1" & echo $! >"$2"; wait' sh "$mnt/$picture.CZ1" "$work/eog.pid" \
    >"$work/eog.log" 2>&1 &
  local session=$!
  cleanup_steps+=("kill \$(cat '$work/eog.pid') 2>/dev/null; wait $session")
  # The picture as the mount's PNG (the library's pixels), and the screen.
  /usr/bin/convert "$mnt/pictures/$picture.png" -depth 8 "ppm:$work/picture.ppm"
  local found=""
  for _ in $(seq 1 40); do
    sleep 0.5
    DISPLAY=$display /usr/bin/import -window root "$work/screen.png" 2>/dev/null || continue
    /usr/bin/convert "$work/screen.png" -depth 8 "ppm:$work/screen.ppm"
    if found=$(python3 tests/integrations/find_picture.py "$work/screen.ppm" "$work/picture.ppm"); then
      break
    fi
    found=""
  done
  mkdir -p "$build/desktop"
  cp "$work/screen.png" "$build/desktop/eog-screenshot.png" 2>/dev/null || true
  if [ -n "$found" ]; then
    pass "eog shows $picture.CZ1 from the mount at 100%, its pixels at $found of the screenshot ($build/desktop/eog-screenshot.png)"
  else
    fail "eog: the picture's pixels are not in the screenshot ($build/desktop/eog-screenshot.png); eog said: $(head -5 "$work/eog.log")"
  fi
}
if ! fuse_usable; then
  skip "eog screenshot: /dev/fuse or fusermount3 cannot be used here"
elif ! command -v eog >/dev/null || ! command -v Xvfb >/dev/null || [ ! -x /usr/bin/import ] ||
  ! command -v dbus-run-session >/dev/null; then
  skip "eog screenshot: eog, Xvfb, ImageMagick or dbus is not installed (scripts/install-deps.sh)"
else
  eog_check
fi

# --- 3. the package in a fresh Debian root -------------------------------
deb_check() {
  local cache=${VESMAR_ROOT_CACHE:-$build}
  local root=$work/root tarball=$cache/debian-root.tar apt_cache=$cache/debian-apt-cache
  local mirror suite
  mirror=$(sed -n 's/^URIs: *\(http[^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
  mirror=${mirror:-http://deb.debian.org/debian}
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  if [ ! -f "$tarball" ]; then
    echo "test-desktop: making a minimal $suite root with debootstrap (once; kept in $tarball)"
    if ! debootstrap --variant=minbase "$suite" "$work/fresh" "$mirror" >"$work/debootstrap.log" 2>&1; then
      skip "package: debootstrap could not make a root from $mirror: $(tail -1 "$work/debootstrap.log")"
      return
    fi
    tar -C "$work/fresh" -cf "$tarball.part" . && mv "$tarball.part" "$tarball"
    rm -rf "$work/fresh"
  fi
  scripts/package.sh >"$work/package.log" 2>&1 || { fail "package: scripts/package.sh failed"; cat "$work/package.log" >&2; return; }
  local deb
  deb=$(ls dist/vesmar_*_amd64.deb | head -1)
  mkdir -p "$root" "$apt_cache"
  tar -C "$root" -xf "$tarball"
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  if ! mount -t proc proc "$root/proc"; then
    skip "package: /proc cannot be mounted in the fresh root here"
    return
  fi
  cleanup_steps+=("umount '$root/proc'")
  mount --bind "$apt_cache" "$root/var/cache/apt/archives" &&
    cleanup_steps+=("umount '$root/var/cache/apt/archives'")
  cp "$deb" "$root/tmp/vesmar.deb"
  cp "$build/integrations/qt/qt5/vesmar_qt5_read" "$build/integrations/qt/qt6/vesmar_qt6_read" "$root/tmp/"
  "$vesmar" extract -q "$samples/profile0/bgcg.pak" cgbg01 -o "$root/tmp"
  # Installing needs a PATH for dpkg; the checks after it run with nothing set.
  local in_root="chroot $root env -i"
  local admin="$in_root PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive"
  $admin dpkg -i /tmp/vesmar.deb >"$work/dpkg.log" 2>&1 || true  # its dependencies are missing
  if ! $admin apt-get update -qq >"$work/apt.log" 2>&1 ||
    ! $admin apt-get -f install -y -qq --no-install-recommends >>"$work/apt.log" 2>&1; then
    if grep -qiE "could not resolve|failed to fetch|temporary failure" "$work/apt.log"; then
      skip "package: apt-get in the fresh root cannot reach $mirror"
    else
      fail "package: apt-get -f install failed: $(tail -3 "$work/apt.log")"
    fi
    return
  fi
  # The tools the checks run, not part of what the package needs.
  $admin apt-get install -y -qq --no-install-recommends libgdk-pixbuf2.0-bin >>"$work/apt.log" 2>&1 ||
    { fail "package: installing gdk-pixbuf-thumbnailer failed"; return; }
  $in_root /usr/bin/dpkg -s vesmar 2>/dev/null | grep -q '^Status: install ok installed' ||
    { fail "package: vesmar is not installed after apt-get -f install"; return; }
  local ok=1 out
  if ! $in_root /usr/bin/vesmar --version >/dev/null; then ok=0; fail "package: vesmar does not run"; fi
  if ! $in_root /usr/bin/gdk-pixbuf-thumbnailer -s 128 /tmp/cgbg01.CZ1 /tmp/thumb.png ||
    [ "$(/usr/bin/identify -format '%w %h' "$root/tmp/thumb.png" 2>/dev/null)" != "128 96" ]; then
    ok=0
    fail "package: gdk-pixbuf-thumbnailer -s 128 did not make a 128 x 96 thumbnail"
  fi
  for qt in 5 6; do
    if ! out=$($in_root "/tmp/vesmar_qt${qt}_read" /tmp/cgbg01.CZ1 2>&1) || [ "$out" != "cz 640x480" ]; then
      ok=0
      fail "package: the Qt $qt reader says '$out'"
    fi
  done
  if ! $in_root /usr/bin/vesmar-thumbnailer -s 64 /tmp/cgbg01.CZ1 /tmp/own.png; then
    ok=0
    fail "package: vesmar-thumbnailer failed"
  fi
  [ $ok = 1 ] && pass "package: $(basename "$deb") installs in a fresh $suite root; thumbnails and Qt 5 and 6 read CZ with no environment"
}
if [ "$(id -u)" -ne 0 ]; then
  skip "package: a fresh root needs root (chroot, mount)"
elif ! command -v debootstrap >/dev/null || ! command -v cpack >/dev/null || [ ! -x /usr/bin/identify ]; then
  skip "package: debootstrap, cpack or ImageMagick is not installed (scripts/install-deps.sh)"
elif [ ! -x "$build/integrations/qt/qt6/vesmar_qt6_read" ] || [ ! -x "$build/integrations/qt/qt5/vesmar_qt5_read" ]; then
  skip "package: the build has no Qt 5 or Qt 6 reader"
else
  deb_check
fi

echo "desktop: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
