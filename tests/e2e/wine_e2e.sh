#!/usr/bin/env bash
# The Windows host end to end: vesmar.exe with vesmar.spi under Wine over the
# sample archives, every entry raw, as .bmpA and as .bmp4d PNG with the virtual
# entries, and the listings (JSON with and without the virtual pictures, names
# alone, the long table); every output must be byte-identical to the Linux
# build's. Then what only Windows can get wrong: standard output in binary
# mode, replacing read-only files, folders with spaces and beyond 260
# characters, Japanese folder and archive names under a Western code page,
# entry names that are long or alike in case (there the 64-bit vesmar.exe with
# vesmar.sph too, when its build is given), and runs interrupted by Ctrl-C or
# killed mid-write, which must leave no temporary file behind for long. Then
# the build tree's own vesmar.exe finding its plug-in, and wildcards given
# through cmd, which vesmar.exe expands itself. Last, the end-to-end tables of
# failing inputs and of the command line run against each vesmar.exe: every
# message must read as the Linux build's, but for the system's own texts and
# its separator.
# Usage: wine_e2e.sh NATIVE_BUILD_DIR WINDOWS_BUILD_DIR [WINDOWS64_BUILD_DIR]
# (all already built; uses $WINEPREFIX when set, else a fresh one).
set -euo pipefail
native=$(realpath "${1:?usage: wine_e2e.sh NATIVE_BUILD WINDOWS_BUILD [WINDOWS64_BUILD]}")
cross=$(realpath "${2:?usage: wine_e2e.sh NATIVE_BUILD WINDOWS_BUILD [WINDOWS64_BUILD]}")
cross64=${3:+$(realpath "$3")}
for f in "$native/tools/vesmar" "$native/tools/make_samples/make_samples" \
  "$native/tests/wine/make_fixtures" "$native/tests/e2e/vesmar_e2e" \
  "$cross/tools/vesmar.exe" "$cross/vesmar.spi" \
  ${cross64:+"$cross64/tools/vesmar.exe" "$cross64/vesmar.sph"}; do
  [ -f "$f" ] || { echo "wine_e2e: $f is missing (build both first)" >&2; exit 1; }
done

run=$cross/wine-e2e
rm -rf "$run"
mkdir -p "$run/bin"
cp "$cross/tools/vesmar.exe" "$cross/vesmar.spi" "$run/bin/"
if [ -n "$cross64" ]; then
  mkdir -p "$run/bin64"
  cp "$cross64/tools/vesmar.exe" "$cross64/vesmar.sph" "$run/bin64/"
fi
"$native/tools/make_samples/make_samples" "$run/samples" >/dev/null

if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/vesmar-wine-e2e.XXXXXX")
  # A 64-bit prefix runs both builds; a 32-bit one boots faster.
  WINEARCH=win32
  [ -z "$cross64" ] || WINEARCH=win64
  export WINEARCH WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
  }
  trap cleanup EXIT
  unset DISPLAY WAYLAND_DISPLAY
  wineboot -i >/dev/null 2>&1 || { echo "wine_e2e: wineboot failed" >&2; exit 1; }
fi
export WINEDEBUG=-all
# Many short Wine runs in a row: keep one wineserver up for all of them, so a
# run never connects to a server that is just shutting down.
wineserver -k >/dev/null 2>&1 || true
wineserver -p

# One side's run: every archive, three ways, from inside $run with relative
# paths, so both builds see the same names. $1 = output folder, rest = program.
extract_all() {
  local out=$1
  shift
  while IFS= read -r archive; do
    rel=${archive%.pak}
    listing=$out/listings/${rel//\//_}
    "$@" list --json "$archive" | tr -d '\r' >"$listing.json"
    "$@" list --json --virtual "$archive" | tr -d '\r' >"$listing.virtual.json"
    "$@" list -1 --virtual "$archive" | tr -d '\r' >"$listing.names"
    "$@" list -l --virtual "$archive" | tr -d '\r' >"$listing.long"
    "$@" extract "$archive" -q -j 4 -o "$out/raw/$rel"
    "$@" extract "$archive" -q -j 4 --as bmpA -o "$out/bmpA/$rel"
    "$@" extract "$archive" -q -j 4 --as bmp4d --png --virtual -o "$out/bmp4d/$rel"
  done < <(find samples -name '*.pak' | sort)
}

cd "$run"
mkdir -p native/listings wine/listings
echo "== native run"
extract_all native "$native/tools/vesmar"
echo "== Wine run"
extract_all wine wine bin/vesmar.exe

echo "== compare"
if ! diff -r native wine >diff.txt; then
  echo "wine_e2e: vesmar.exe under Wine differs from the Linux build:" >&2
  head -n 40 diff.txt >&2
  exit 1
fi
files=$(find native -type f | wc -l)
[ "$files" -gt 2000 ] || { echo "wine_e2e: only $files files written" >&2; exit 1; }
echo "wine_e2e: $files files byte-identical between vesmar (Linux) and vesmar.exe (Wine)"

echo "== Windows specifics"
fail() {
  echo "wine_e2e: $*" >&2
  exit 1
}
wvesmar() { wine bin/vesmar.exe "$@"; }
# Standard output is binary: a BMP through a pipe has no CR added to its bytes.
"$native/tools/vesmar" extract samples/profile0/charcg.pak cgak15.bmpA -O >stdout-native.bmp
wvesmar extract samples/profile0/charcg.pak cgak15.bmpA -O >stdout-wine.bmp
cmp -s stdout-native.bmp stdout-wine.bmp || fail "a BMP on standard output differs under Wine"
"$native/tools/vesmar" extract samples/misc/audio.pak readme.txt -o - >stdout-native.txt
wvesmar extract samples/misc/audio.pak readme.txt -o - >stdout-wine.txt
cmp -s stdout-native.txt stdout-wine.txt || fail "text on standard output gained CR bytes"

# Overwrite: a read-only file stays unless --overwrite; -k keeps any file.
mkdir -p keep
printf mine >keep/readme.txt
chmod 444 keep/readme.txt
if wvesmar extract samples/misc/audio.pak readme.txt -o keep -q 2>keep.err; then
  fail "a read-only file was replaced without --overwrite"
fi
grep -q "is read-only" keep.err || fail "no reason given for the read-only file: $(cat keep.err)"
[ "$(cat keep/readme.txt)" = mine ] || fail "the read-only file changed"
wvesmar extract samples/misc/audio.pak readme.txt -o keep -q -k || fail "-k failed"
[ "$(cat keep/readme.txt)" = mine ] || fail "-k replaced the file"
wvesmar extract samples/misc/audio.pak readme.txt -o keep -q --overwrite || fail "--overwrite failed"
cmp -s keep/readme.txt native/raw/samples/misc/audio/readme.txt ||
  fail "--overwrite did not replace the read-only file"
[ -z "$(find keep -name '*vesmar-part*')" ] || fail "a temporary file was left in keep/"

# Paths: spaces, and a folder deeper than Windows' 260-character limit.
deep="out dir"
for i in $(seq 1 12); do deep+="/a-folder-with-a-rather-long-name-$i"; done
[ ${#deep} -gt 300 ] || fail "the deep folder is not deep enough"
wvesmar extract samples/misc/audio.pak -q -o "$deep" || fail "cannot extract into a deep folder"
diff -r "$deep" native/raw/samples/misc/audio >/dev/null || fail "the deep folder's files differ"
echo "wine_e2e: standard output, overwrite rules and long paths behave under Wine"

# encode: the plug-in's BMPs written as CZ (fresh, in other formats, like the
# original) give the Linux build's bytes; a PNG is refused with the reason.
encode_all() {
  local out=$1
  shift
  mkdir -p "$out"
  for bmp in native/bmpA/samples/misc/nonames/*.bmp; do
    stem=$(basename "$bmp" .bmp)
    "$@" encode "$bmp" -q -o "$out/$stem.cz"
    "$@" encode "$bmp" -q --format cz0 -o "$out/$stem-cz0.cz"
    "$@" encode "$bmp" -q --format cz4 --offset 3,4 -o "$out/$stem-cz4.cz"
    "$@" encode "$bmp" -q --like native/raw/samples/misc/nonames/"$stem".CZ* -o "$out/$stem-like.cz"
  done
}
encode_all encode-native "$native/tools/vesmar"
encode_all encode-wine wine bin/vesmar.exe
diff -r encode-native encode-wine >/dev/null || fail "vesmar.exe encodes otherwise than the Linux build"
[ "$(find encode-wine -name '*.cz' | wc -l)" -eq 12 ] || fail "encode wrote $(ls encode-wine)"
if wvesmar encode native/bmp4d/samples/misc/nonames/00001.png -o encode-wine/png.cz 2>png.err; then
  fail "vesmar.exe took a PNG"
fi
grep -q "PNG input is not available in this build; give a BMP" png.err ||
  fail "no reason given for the PNG: $(cat png.err)"
echo "wine_e2e: encode writes the Linux build's bytes; PNG input is refused with its reason"

# unpack and pack: the Linux build's folders (names, files, manifests), every
# archive back byte for byte; replace, to a new file and in place.
rewrite_all() {
  local out=$1
  shift
  mkdir -p "$out/packed"
  while IFS= read -r archive; do
    rel=${archive%.pak}
    rel=${rel//\//_}
    "$@" unpack "$archive" "$out/unpacked/$rel" -q
    "$@" pack "$out/unpacked/$rel" -o "$out/packed/$rel.pak" -q
  done < <(find samples -name '*.pak' | sort)
  "$@" replace samples/misc/nonames.pak -q -o "$out/replaced.pak" \
    3=native/bmpA/samples/misc/nonames/00002.bmp --new-size 5=samples/misc/names.pak
  cp samples/misc/audio.pak "$out/in-place.pak"
  "$@" replace "$out/in-place.pak" -q --in-place icon.CZ1=encode-native/00001-cz4.cz --new-size
}
rewrite_all rewrite-native "$native/tools/vesmar"
rewrite_all rewrite-wine wine bin/vesmar.exe
diff -r rewrite-native rewrite-wine >/dev/null ||
  fail "vesmar.exe unpacks, packs or replaces otherwise than the Linux build"
while IFS= read -r archive; do
  rel=${archive%.pak}
  cmp -s "$archive" "rewrite-wine/packed/${rel//\//_}.pak" || fail "$archive did not come back"
done < <(find samples -name '*.pak' | sort)
[ -z "$(find rewrite-wine -name '*vesmar-part*')" ] || fail "a temporary file was left in rewrite-wine/"
echo "wine_e2e: unpack, pack and replace give the Linux build's bytes; every archive comes back"

# Japanese folder and archive names under a Western code page: the C locale
# (C.UTF-8, so that Wine can still name the Unix files) gives ANSI code page
# 1252, in which the ANSI exports cannot be given such a path; this works only
# through the Unicode exports. Shift-JIS entry names come out decoded.
western() { LANG=C.UTF-8 LC_ALL=C.UTF-8 wvesmar "$@"; }
jp="日本語/キャラ"
mkdir -p "$jp"
cp samples/misc/names.pak "$jp/絵.pak"
"$native/tools/vesmar" list --json "$jp/絵.pak" >jp-native.json
western list --json "$jp/絵.pak" | tr -d '\r' >jp-wine.json || fail "cannot list $jp/絵.pak"
cmp -s jp-native.json jp-wine.json || fail "the listing under a Japanese path differs"
western extract "$jp/絵.pak" -q -o "$jp/出力" || fail "cannot extract $jp/絵.pak"
[ -f "$jp/出力/テスト.CZ1" ] || fail "テスト.CZ1 was not written: $(ls "$jp/出力")"
diff -r "$jp/出力" native/raw/samples/misc/names >/dev/null || fail "the Japanese-named files differ"
western extract "$jp/絵.pak" テスト.bmpA -q -o "$jp/絵" || fail "cannot convert テスト"
[ -f "$jp/絵/テスト.bmp" ] || fail "テスト.bmp was not written"
echo "wine_e2e: Japanese paths and names work through the Unicode exports under LANG=C"

# Entry names that are long or alike in case, through both builds: every name
# cut at a character to what the file system takes (Wine keeps files under
# UTF-8 names of at most 255 bytes, as Linux does), every entry in a file of
# its own with its own bytes although Wine, like NTFS, folds case, exactly the
# Linux build's names; and patterns that count characters.
"$native/tests/wine/make_fixtures" --names names >/dev/null
for archive in long case; do
  "$native/tools/vesmar" extract "names/$archive.pak" -q -o "names-native/$archive"
done
builds=(bin)
[ -z "$cross64" ] || builds+=(bin64)
for bin in "${builds[@]}"; do
  mkdir -p "names-$bin"
  for archive in long case; do
    out=names-$bin/$archive
    wine "$bin/vesmar.exe" extract "names/$archive.pak" -j 4 -o "$out" >"$out.txt" 2>&1 ||
      fail "$bin/vesmar.exe cannot extract $archive.pak: $(tr -d '\r' <"$out.txt")"
    written=$(find "names-native/$archive" -type f | wc -l)
    grep -q "wrote $written files" "$out.txt" || fail "$bin: $archive.pak: $(tr -d '\r' <"$out.txt")"
    diff -r "names-native/$archive" "$out" >/dev/null ||
      fail "$bin/vesmar.exe names $archive.pak's files otherwise than the Linux build: $(ls "$out")"
    [ -z "$(find "$out" -name '*vesmar-part*')" ] || fail "$bin: a temporary file was left in $out"
    find "$out" -type f -printf '%f\n' | iconv -f UTF-8 -t UTF-8 >/dev/null ||
      fail "$bin: a file name in $out is not UTF-8"
  done
  [ "$(find "names-$bin/long" -type f | wc -l)" -eq 10 ] || fail "$bin: not 10 long names written"
  [ "$(find "names-$bin/case" -type f | wc -l)" -eq 12 ] || fail "$bin: not 12 case names written"
  wine "$bin/vesmar.exe" extract names/patterns.pak '?.DATA' -q -o "names-$bin/one" ||
    fail "$bin: '?.DATA' failed"
  [ "$(cd "names-$bin/one" && ls | LC_ALL=C sort | tr '\n' ' ')" = "ア.DATA 表.DATA " ] ||
    fail "$bin: '?.DATA' selected $(ls "names-$bin/one")"
  wine "$bin/vesmar.exe" extract names/patterns.pak '[ソ]*' -q -o "names-$bin/set" ||
    fail "$bin: '[ソ]*' failed"
  [ "$(ls "names-$bin/set")" = "ソファー.DATA" ] || fail "$bin: '[ソ]*' selected $(ls "names-$bin/set")"
  if wine "$bin/vesmar.exe" extract names/patterns.pak '???.DATA' -q -o "names-$bin/none" 2>/dev/null; then
    fail "$bin: '???.DATA' matched an entry"
  fi
done
echo "wine_e2e: long and case-alike names and character patterns work in ${builds[*]} under Wine"

# Interrupted runs. A terminal's Ctrl-C sends SIGINT to the Unix process of a
# Wine program, which Wine hands to it as CTRL_C_EVENT (Wine 8 cannot generate
# Ctrl-Break: GenerateConsoleCtrlEvent fails for it). A run is first held with
# SIGSTOP while it has a temporary file, so that the event always lands
# mid-write. Runs to be signalled are started with wine itself, not through
# wvesmar, so that $! is the program's own process.
"$native/tests/wine/make_fixtures" --big big >/dev/null
temporaries() { find "$1" -maxdepth 1 -name '*.vesmar-part' 2>/dev/null | sort; }
# Sets `parts` to the temporaries in folder $1 other than $2, with builtins
# only: no process is started, so the poll below sees a file within moments.
find_parts() {
  parts=()
  local f
  for f in "$1"/.*.vesmar-part; do
    [ -e "$f" ] && [ "$f" != "${2:-}" ] && parts+=("$f")
  done
  return 0
}
state_of() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1; }
# Stops run $1 while it writes a temporary in folder $2 other than $3.
stop_while_writing() {
  local pid=$1 dir=$2 known=${3:-} deadline=$((SECONDS + 120)) state
  while [ $SECONDS -lt $deadline ]; do
    find_parts "$dir" "$known"
    if [ ${#parts[@]} -eq 0 ]; then
      kill -0 "$pid" 2>/dev/null || return 1
      continue
    fi
    kill -STOP "$pid"
    while state=$(state_of "$pid") && [ -n "$state" ] && [ "$state" != T ]; do sleep 0.01; done
    [ "$state" = T ] || return 1
    find_parts "$dir" "$known"
    [ ${#parts[@]} -gt 0 ] && return 0
    kill -CONT "$pid"
  done
  return 1
}
# A run left stopped by a failing check must not outlive the script.
fail() {
  kill -KILL $(jobs -p) 2>/dev/null || true
  echo "wine_e2e: $*" >&2
  exit 1
}
"$native/tools/vesmar" extract big/big.pak -q -o big-native

mkdir -p int
wine bin/vesmar.exe extract big/big.pak -o int/out -j 1 2>int/err &
run=$!
stop_while_writing "$run" int/out || fail "the run was never caught writing: $(cat int/err)"
kill -INT "$run"
kill -CONT "$run"
status=0
wait "$run" || status=$?
# STATUS_CONTROL_C_EXIT (0xC000013A); a Unix parent sees its low byte.
[ "$status" -eq $((0xC000013A & 0xFF)) ] || fail "Ctrl-C ended vesmar.exe with status $status"
[ -z "$(temporaries int/out)" ] || fail "Ctrl-C left $(temporaries int/out)"
grep -q "^vesmar: interrupted by Ctrl-C: .* not extracted" int/err ||
  fail "no partial summary after Ctrl-C: $(cat int/err)"
[ "$(find int/out -type f | wc -l)" -lt 24 ] || fail "Ctrl-C did not stop the run"
wvesmar extract big/big.pak -o int/out -q -j 2 || fail "the run after Ctrl-C failed"
diff -r int/out big-native >/dev/null || fail "the run after Ctrl-C did not complete"

# A run killed outright (as SIGTERM or a closed terminal end a Wine program)
# leaves its temporary; the next run into the folder removes it, but not the
# temporary of a run that is still writing there.
mkdir -p live
wine bin/vesmar.exe extract big/big.pak -o live/out -j 1 -q &
run=$!
stop_while_writing "$run" live/out || fail "the run to kill was never caught writing"
abandoned=$(temporaries live/out)
kill -KILL "$run"
wait "$run" 2>/dev/null || true
[ -n "$abandoned" ] && [ -f "$abandoned" ] || fail "the killed run left no temporary"
wine bin/vesmar.exe extract big/big.pak -o live/out -j 1 -q &
run=$!
stop_while_writing "$run" live/out "$abandoned" || fail "the live run was never caught writing"
writing=${parts[0]}
wvesmar extract big/big.pak -o live/out -q -j 2 || fail "a run beside a live one failed"
[ ! -e "$abandoned" ] || fail "the killed run's temporary was not removed"
[ -f "$writing" ] || fail "the live run's temporary was removed"
kill -CONT "$run"
wait "$run" || fail "the live run failed after another ran beside it"
[ -z "$(temporaries live/out)" ] || fail "temporaries left: $(temporaries live/out)"
diff -r live/out big-native >/dev/null || fail "the runs beside each other wrote wrong files"
echo "wine_e2e: Ctrl-C and killed runs leave no temporary behind; live runs keep theirs"

# The build tree as it is: each tools/vesmar.exe finds its plug-in beside
# itself, with no --plugin.
wine "$cross/tools/vesmar.exe" info >tree-info.txt 2>&1 ||
  fail "build-win/tools/vesmar.exe finds no plug-in: $(tr -d '\r' <tree-info.txt)"
grep -q 00AM tree-info.txt || fail "build-win/tools/vesmar.exe info: $(tr -d '\r' <tree-info.txt)"
if [ -n "$cross64" ]; then
  wine "$cross64/tools/vesmar.exe" info >tree-info64.txt 2>&1 ||
    fail "build-win64/tools/vesmar.exe finds no plug-in: $(tr -d '\r' <tree-info64.txt)"
fi

# Wildcards as cmd passes them, unexpanded: vesmar.exe expands the archive
# pattern itself, and writes a folder per archive holding only the pictures
# the entry pattern selects, as the Linux build does with a quoted pattern.
mkdir -p asc
cp samples/profile0/*.pak asc/
(cd asc && "$native/tools/vesmar" extract '*.pak' '*.cz?' -q -o ../wild-native --png) ||
  fail "the Linux build cannot extract a quoted archive pattern"
for bin in "${builds[@]}"; do
  wine cmd /c "$bin\\vesmar.exe extract asc\\*.pak *.cz? -q -o wild-$bin --png" >"wild-$bin.txt" 2>&1 ||
    fail "$bin: 'extract asc\\*.pak *.cz?' from cmd failed: $(tr -d '\r' <"wild-$bin.txt")"
  diff -r wild-native "wild-$bin" >/dev/null ||
    fail "$bin: 'extract asc\\*.pak *.cz?' from cmd wrote $(cd "wild-$bin" && find . -type f | sort)"
  wine cmd /c "$bin\\vesmar.exe list asc\\*.pak zzz*" >"wild-list-$bin.txt" 2>&1 &&
    fail "$bin: a list with a pattern that matches nothing succeeded"
  grep -q "zzz\*: no entry matches this pattern in any of the 5 archives read" "wild-list-$bin.txt" ||
    fail "$bin: no message for the pattern that matched nothing: $(tr -d '\r' <"wild-list-$bin.txt")"
  grep -q '^asc\\bgcg.pak:' "wild-list-$bin.txt" ||
    fail "$bin: the list of several archives: $(tr -d '\r' <"wild-list-$bin.txt")"
done
[ "$(find wild-native -mindepth 1 -maxdepth 1 -type d | wc -l)" -eq 5 ] ||
  fail "not a folder per archive: $(ls wild-native)"
[ -z "$(find wild-native -type f ! -name '*.png')" ] || fail "more than the pictures were written"
echo "wine_e2e: archive patterns from cmd are expanded by ${builds[*]}; a folder per archive"

# The failure messages, word for word: the Linux build's table of failing
# inputs and its table of list and extract runs (names alone, sizes, virtual
# pictures asked for without their extension), run against vesmar.exe (the
# cases that need a user whom permission bits refuse are skipped: Wine runs as
# the prefix's owner).
for bin in "${builds[@]}"; do
  VESMAR_E2E_WINE_EXE="$PWD/$bin/vesmar.exe" "$native/tests/e2e/vesmar_e2e" \
    --gtest_filter='Inputs/FailureMessages.*:Cases/CommandLine.*:CommandLineOrder.*:CommandLineTerminal.*:Runs/ListAndExtract.*' \
    --gtest_brief=1 >"messages-$bin.log" 2>&1 ||
    fail "$bin/vesmar.exe words a failure or a listing otherwise than the Linux build: $(tail -n 30 "messages-$bin.log")"
done
echo "wine_e2e: every failure message and list run of ${builds[*]} reads as the Linux build's"
