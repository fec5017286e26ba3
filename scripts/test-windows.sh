#!/usr/bin/env bash
# The Windows build end to end: cross-builds vesmar.spi, the host program
# spi_host.exe and the unit tests, checks the DLL's exports and imports and the
# version resources, runs the unit tests under Wine, then makes the same calls
# through the Linux library and through the .spi under Wine on fixtures made by
# the test kit, and requires every returned byte to be identical.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${VESMAR_JOBS:-$(nproc)}
native=${VESMAR_NATIVE_BUILD:-build}
cross=${VESMAR_WINDOWS_BUILD:-build-win}

scripts/install-deps.sh
# Wine names Unix files in the locale's character set; without a UTF-8 locale
# (a fresh root or a CI container sets none) it cannot create the Japanese
# file names of the tests.
[ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8

echo "== cross-build ($cross)"
cmake --no-warn-unused-cli -S . -B "$cross" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVESMAR_WERROR=ON >/dev/null
cmake --build "$cross" -j"$jobs"
scripts/check-spi.sh "$cross/vesmar.spi"
scripts/check-version-resource.sh "$cross/vesmar.spi" "$cross/tools/vesmar.exe"

echo "== native host ($native)"
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DVESMAR_WERROR=ON >/dev/null
fi
cmake --build "$native" -j"$jobs" --target vesmar spi_dump make_fixtures

run=$root/$cross/wine-run
rm -rf "$run"
mkdir -p "$run/fixtures" "$run/native" "$run/wine" "$run/bin"
cp "$cross/vesmar.spi" "$cross/tests/wine/spi_host.exe" "$run/bin/"
mapfile -t fixtures < <("$native/tests/wine/make_fixtures" "$run/fixtures")
# A file that does not exist: both builds must fail it the same way.
fixtures+=(missing.pak)

echo "== native run"
(cd "$run/fixtures" && "$root/$native/tests/wine/spi_dump" -q \
  --plugin "$root/$native/libvesmar.so" --out ../native "${fixtures[@]}")

echo "== Wine prefix"
export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/vesmar-wine.XXXXXX")
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY
wineboot -i >/dev/null 2>&1 || { echo "test-windows: wineboot failed" >&2; exit 1; }

echo "== unit tests under Wine (Win32 platform layer)"
# Windows cannot open paths of MAX_PATH (260) characters or more through
# CreateFileA, so the two tests that build such archive paths stay on Linux.
long_paths='RuleDrivenComposeTest.ArchivePathIsMatchedInFullHoweverLong'
long_paths+=':Cases/DetectArchiveKindTest.ReportsTheDecidingKind/kind_name_beyond_260_characters_of_path'
timeout 900 wine "$cross/tests/wine/vesmar_tests_win.exe" --gtest_brief=1 \
  --gtest_filter="-$long_paths" >"$run/unit-tests.log" 2>&1 || {
  grep -E "FAILED|Failure" -A6 "$run/unit-tests.log" | head -n 60 >&2
  echo "test-windows: the unit tests fail under Wine (log: $run/unit-tests.log)" >&2
  exit 1
}
tail -n 1 "$run/unit-tests.log"

echo "== Wine run"
plugin=$(winepath -w "$run/bin/vesmar.spi" 2>/dev/null)
# A crash under Wine may start its debugger; the timeout keeps CI from hanging.
(cd "$run/fixtures" && timeout 600 wine "$run/bin/spi_host.exe" -q --plugin "$plugin" \
  --out ../wine "${fixtures[@]}") || { echo "test-windows: spi_host.exe failed under Wine" >&2; exit 1; }

echo "== compare"
if ! diff -r "$run/native" "$run/wine" >"$run/diff.txt"; then
  echo "test-windows: the Windows build differs from the Linux build:" >&2
  head -n 40 "$run/diff.txt" >&2
  exit 1
fi
# An empty run would compare equal too; require real work on both sides.
manifest=$run/native/manifest.txt
expectations=($'^list\tnamed.pak\t0\t' $'^get\tnamed.pak\t[^\t]*\t0x0000[0-9a-f]{4}\t0\t'
  $'^get\thuge.pak\t[^\t]*\t0x0004[0-9a-f]{4}\t0\t' $'^picture\tcz3.cz\tfile\t0\t'
  $'^picture\tcz1.cz\tmemory\t0\t')
for expect in "${expectations[@]}"; do
  grep -Eq "$expect" "$manifest" || {
    echo "test-windows: no successful call matching '$expect' in $manifest" >&2
    exit 1
  }
done
files=$(find "$run/native" -type f | wc -l)
calls=$(wc -l <"$manifest")
echo "test-windows: $calls calls, $files files, byte-identical between Linux and Wine"

# The command-line host: vesmar.exe loading vesmar.spi under Wine over the
# sample archives, every entry, byte-identical to the Linux vesmar.
echo "== vesmar.exe end to end"
cmake --build "$native" -j"$jobs" --target vesmar_cli make_samples
timeout 1800 tests/e2e/wine_e2e.sh "$native" "$cross" ||
  { echo "test-windows: vesmar.exe end to end failed" >&2; exit 1; }
