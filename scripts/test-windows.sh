#!/usr/bin/env bash
# The Windows builds end to end: cross-builds the 32-bit plug-ins (vesmar.spi,
# vesmarcz.spi) and the 64-bit ones (.sph) with the host program spi_host.exe
# and the unit tests, checks every DLL's exports, imports and version
# resources, runs the unit tests under Wine, then makes the same calls through
# the Linux libraries, through the .spi under Wine and through the .sph under
# wine64 on fixtures made by the test kit (ANSI and W exports; Japanese paths
# through the W ones under a Western code page), and requires every returned
# byte and every decoded record field to be identical. The picture plug-in
# must also decode every picture to the archive plug-in's bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${VESMAR_JOBS:-$(nproc)}
native=${VESMAR_NATIVE_BUILD:-build}
cross=${VESMAR_WINDOWS_BUILD:-build-win}
cross64=${VESMAR_WINDOWS64_BUILD:-build-win64}
abs() { case $1 in /*) echo "$1" ;; *) echo "$root/$1" ;; esac; }
native=$(abs "$native") cross=$(abs "$cross") cross64=$(abs "$cross64")

scripts/install-deps.sh
# Wine names Unix files in the locale's character set; without a UTF-8 locale
# (a fresh root or a CI container sets none) it cannot create the Japanese
# file names of the tests.
[ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8

echo "== cross-build ($cross, $cross64)"
cmake --no-warn-unused-cli -S . -B "$cross" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVESMAR_WERROR=ON >/dev/null
cmake --build "$cross" -j"$jobs"
# The 64-bit tree needs only the plug-ins and the hosts; its unit tests run
# under the 32-bit build, whose platform layer is the same code.
cmake --no-warn-unused-cli -S . -B "$cross64" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVESMAR_WERROR=ON >/dev/null
cmake --build "$cross64" -j"$jobs" --target vesmar vesmarcz spi_host vesmar_cli
plugins32=("$cross/vesmar.spi" "$cross/vesmarcz.spi")
plugins64=("$cross64/vesmar.sph" "$cross64/vesmarcz.sph")
scripts/check-spi.sh "${plugins32[@]}" "${plugins64[@]}"
scripts/check-version-resource.sh "${plugins32[@]}" "$cross/tools/vesmar.exe" "${plugins64[@]}"

echo "== native host ($native)"
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DVESMAR_WERROR=ON >/dev/null
else
  cmake -S . -B "$native" >/dev/null  # an existing tree keeps its options, learns new targets
fi
cmake --build "$native" -j"$jobs" --target vesmar vesmarcz spi_dump make_fixtures

run=$cross/wine-run
rm -rf "$run"
mkdir -p "$run/fixtures" "$run/bin32" "$run/bin64"
cp "${plugins32[@]}" "$cross/tests/wine/spi_host.exe" "$run/bin32/"
cp "${plugins64[@]}" "$cross64/tests/wine/spi_host.exe" "$run/bin64/"
mapfile -t fixtures < <("$native/tests/wine/make_fixtures" "$run/fixtures")
# A file that does not exist: every build must fail it the same way.
fixtures+=(missing.pak)
# Files under Japanese names, for the W exports only (the ANSI code page of
# the Wine runs below cannot name them).
mapfile -t japanese < <("$native/tests/wine/make_fixtures" --japanese "$run/fixtures")
wide_fixtures=("${fixtures[@]}" "${japanese[@]}")

echo "== Wine prefix (64-bit, runs both)"
export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/vesmar-wine.XXXXXX")
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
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

# One host run: $1 = output folder, $2 = plug-in, $3 = host options (words,
# may be empty), $4 = name of the fixture list, rest = the host program. From
# inside the fixtures folder with relative names, so every build sees the same
# paths.
dump() {
  local out=$1 plugin=$2 options=$3
  local -n list=$4
  shift 4
  mkdir -p "$out"
  # A Western ANSI code page (1252 under C.UTF-8, whose file names Wine still
  # reads as UTF-8): the Japanese names exist for the W exports alone.
  # shellcheck disable=SC2086 # options are words
  (cd "$run/fixtures" && LANG=C.UTF-8 LC_ALL=C.UTF-8 timeout 600 "$@" -q $options \
    --plugin "$plugin" --out "$out" "${list[@]}") ||
    { echo "test-windows: $* failed for $plugin ($options)" >&2; exit 1; }
}
wine_path() { winepath -w "$1" 2>/dev/null; }

# Every Windows run against the Linux run of the same family: byte-identical
# blocks and the same decoded records, except that GetPluginInfo names each
# build's own file (Linux, like the 32-bit build, answers .spi).
compare() {
  local linux=$1 windows=$2
  sed -i -E 's/^(info\t1\t64\t[0-9]+\t\[vesmar(cz)?)\.sph\]$/\1.spi]/' "$windows/manifest.txt"
  if ! diff -r "$linux" "$windows" >"$windows.diff"; then
    echo "test-windows: $windows differs from the Linux build:" >&2
    head -n 40 "$windows.diff" >&2
    exit 1
  fi
}

echo "== runs: Linux, .spi under Wine, .sph under wine64 (ANSI, W, picture plug-in)"
spi=$(wine_path "$run/bin32/vesmar.spi") sph=$(wine_path "$run/bin64/vesmar.sph")
czspi=$(wine_path "$run/bin32/vesmarcz.spi") czsph=$(wine_path "$run/bin64/vesmarcz.sph")
linux_host=("$native/tests/wine/spi_dump")
dump "$run/linux" "$native/libvesmar.so" "" fixtures "${linux_host[@]}"
dump "$run/spi" "$spi" "" fixtures wine "$run/bin32/spi_host.exe"
dump "$run/sph" "$sph" "" fixtures wine "$run/bin64/spi_host.exe"
dump "$run/linux-w" "$native/libvesmar.so" "--wide" wide_fixtures "${linux_host[@]}"
dump "$run/spi-w" "$spi" "--wide" wide_fixtures wine "$run/bin32/spi_host.exe"
dump "$run/sph-w" "$sph" "--wide" wide_fixtures wine "$run/bin64/spi_host.exe"
for mode in "" "--wide"; do
  tag=cz${mode:+-w} list=fixtures
  [ -z "$mode" ] || list=wide_fixtures
  dump "$run/linux-$tag" "$native/libvesmarcz.so" "--picture $mode" "$list" "${linux_host[@]}"
  dump "$run/spi-$tag" "$czspi" "--picture $mode" "$list" wine "$run/bin32/spi_host.exe"
  dump "$run/sph-$tag" "$czsph" "--picture $mode" "$list" wine "$run/bin64/spi_host.exe"
done

echo "== compare"
for family in "" -w -cz -cz-w; do
  compare "$run/linux$family" "$run/spi$family"
  compare "$run/linux$family" "$run/sph$family"
done
# The picture plug-in decodes every picture to the archive plug-in's bytes.
pictures=0
for pair in "linux linux-cz" "linux-w linux-cz-w"; do
  read -r archive picture <<<"$pair"
  for block in "$run/$archive"/*.pic.* "$run/$archive"/*.mem.*; do
    [ -e "$block" ] || continue
    twin=$run/$picture/$(basename "$block")
    cmp -s "$block" "$twin" || { echo "test-windows: $twin differs from $block" >&2; exit 1; }
    pictures=$((pictures + 1))
  done
done
[ "$pictures" -gt 10 ] || { echo "test-windows: only $pictures pictures compared" >&2; exit 1; }
# An empty run would compare equal too; require real work on every side.
manifest=$run/linux/manifest.txt
expectations=($'^list\tnamed.pak\t0\t' $'^get\tnamed.pak\t[^\t]*\t0x0000[0-9a-f]{4}\t0\t'
  $'^get\thuge.pak\t[^\t]*\t0x0004[0-9a-f]{4}\t0\t' $'^picture\tcz3.cz\tfile\t0\t'
  $'^picture\tcz1.cz\tmemory\t0\t' $'^supported\tnamed.pak\thead=1\thigh=1\thandle=1$')
wide_manifest=$run/linux-w/manifest.txt
wide_expectations=($'^list\t日本語/キャラ/テスト.pak\t0\t' $'^get\t日本語/キャラ/テスト.pak\tテスト.CZ1\t0x00000000\t0\t'
  $'^virtual-info\t日本語/キャラ/eventcg.pak\t#kuro.bmp4d\t0$' $'^mix\tsjis.pak\tnames\tall-found$'
  $'^picture\t日本語/絵.cz\tfile\t0\t' $'^get\tsjis.pak\tx\S* y')
cz_manifest=$run/linux-cz/manifest.txt
cz_expectations=($'^picture-info\tcz3.cz\tfile\t0\tleft=0 top=0 width=32 height=16 .*matches-bitmap$'
  $'^info\t0\t64\t4\t\[00IN\]$' $'^preview\tcz3.cz\t-1\tnull\tnull$')
expect_lines() {
  local file=$1
  shift
  for expect in "$@"; do
    grep -Eq "$expect" "$file" || {
      echo "test-windows: no successful call matching '$expect' in $file" >&2
      exit 1
    }
  done
}
expect_lines "$manifest" "${expectations[@]}"
expect_lines "$wide_manifest" "${wide_expectations[@]}"
expect_lines "$cz_manifest" "${cz_expectations[@]}"
# Verdicts the host itself reached must all be good ones.
if grep -rE --include='*.txt' --include='*.list' --include='*.rec' \
  'HIGH-BITS|DIFFER|MISSING|FAILED|LEAKED|=SET' "$run" | head -n 5 | grep .; then
  echo "test-windows: a host check failed (above)" >&2
  exit 1
fi
files=$(find "$run/linux" -type f | wc -l)
calls=$(wc -l <"$manifest")
echo "test-windows: $calls calls, $files files (ANSI family), identical across Linux, .spi and .sph;" \
  "W family and picture plug-in likewise"

# The command-line host: vesmar.exe loading vesmar.spi under Wine over the
# sample archives, every entry, byte-identical to the Linux vesmar; the names
# of extracted files and the failure messages also through the 64-bit
# vesmar.exe with vesmar.sph.
echo "== vesmar.exe end to end"
cmake --build "$native" -j"$jobs" --target vesmar_cli make_samples make_fixtures vesmar_e2e
timeout 1800 tests/e2e/wine_e2e.sh "$native" "$cross" "$cross64" ||
  { echo "test-windows: vesmar.exe end to end failed" >&2; exit 1; }
