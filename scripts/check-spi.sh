#!/usr/bin/env bash
# Checks the shape of cross-built plug-in DLLs without running them: the
# machine type their suffix promises (.spi 32-bit, .sph 64-bit), exactly the
# expected undecorated exports (in 32-bit DLLs each bound to the stdcall
# function with the expected argument bytes, read from the link map beside
# the DLL), no debug sections, and imports of system DLLs only. Whether the
# exports work is the Wine run's job.
set -euo pipefail

[ $# -gt 0 ] || { echo "usage: check-spi.sh DLL..." >&2; exit 2; }

# Export name -> argument bytes a 32-bit stdcall callee pops.
declare -A archive_exports=(
  [GetPluginInfo]=12 [IsSupported]=8 [GetArchiveInfo]=16 [GetFileInfo]=20
  [GetFile]=24 [IsSupportedPicture]=8 [GetPicture]=28
  [GetPluginInfoW]=12 [IsSupportedW]=8 [GetArchiveInfoW]=16 [GetFileInfoW]=20
  [GetFileW]=24 [GetPictureW]=28 [GetLastFailureReason]=8 [GetLastFailureReasonW]=8)
declare -A picture_exports=(
  [GetPluginInfo]=12 [IsSupported]=8 [GetPictureInfo]=16 [GetPicture]=28 [GetPreview]=28
  [GetPluginInfoW]=12 [IsSupportedW]=8 [GetPictureInfoW]=16 [GetPictureW]=28 [GetPreviewW]=28
  [GetLastFailureReason]=8 [GetLastFailureReasonW]=8)

check() {
  local dll=$1
  fail() { echo "check-spi: $dll: $*" >&2; exit 1; }
  [ -f "$dll" ] || fail "no such file"
  local base stem bits objdump format magic
  base=$(basename "$dll")
  stem=${base%.*}
  case "$base" in
    *.spi) bits=32 objdump=${OBJDUMP32:-i686-w64-mingw32-objdump} format=pei-i386 magic='(PE32)' ;;
    *.sph) bits=64 objdump=${OBJDUMP64:-x86_64-w64-mingw32-objdump} format=pei-x86-64 magic='(PE32+)' ;;
    *) fail "neither .spi nor .sph" ;;
  esac
  local -n expected
  case "$stem" in
    vesmar) expected=archive_exports ;;
    vesmarcz) expected=picture_exports ;;
    *) fail "not a plug-in of this project" ;;
  esac

  local headers
  headers=$("$objdump" -p "$dll") || fail "$objdump cannot read it"
  grep -q "file format $format\$" <<<"$headers" || fail "not a $bits-bit PE image ($format)"
  grep -qF "Magic" <<<"$headers" && grep "^Magic" <<<"$headers" | grep -qF "$magic" ||
    fail "optional header is not $magic"
  awk '/^Characteristics/{on=1;next} on&&/^$/{exit} on' <<<"$headers" | grep -qw DLL ||
    fail "not a DLL"
  if "$objdump" -h "$dll" | grep -q '\.debug'; then fail "carries debug sections"; fi

  # Names with their index into the export address table, and that table.
  local names want
  names=$(awk '/\[Ordinal\/Name Pointer\] Table/{on=1;next} on&&/^$/{exit}
               on{gsub(/[\[\]]/," "); print $1, $2}' <<<"$headers")
  want=$(printf '%s\n' "${!expected[@]}" | sort)
  [ "$(awk '{print $2}' <<<"$names" | sort)" = "$want" ] || fail "exports differ from the expected:
$(diff <(echo "$want") <(awk '{print $2}' <<<"$names" | sort) || true)"

  if [ "$bits" = 32 ]; then
    # Each undecorated export must sit at the address of its stdcall symbol,
    # proving --enable-stdcall-fixup bound it to the WINAPI function.
    local map=${dll%.*}.map image_base
    [ -f "$map" ] || fail "no link map $map to check the stdcall binding with"
    image_base=$((16#$(awk '$1=="ImageBase"{print $2}' <<<"$headers")))
    local index name rva symbol
    while read -r index name; do
      rva=$(awk -v i="$index" '/Export Address Table -- Ordinal Base/{on=1;next} on&&/^$/{exit}
                              on{gsub(/[\[\]]/," "); if ($1==i) print $4}' <<<"$headers")
      symbol=$(awk -v s="$name@${expected[$name]}" '$2==s{print $1}' "$map" | head -n 1)
      [ -n "$symbol" ] || fail "$name is not a stdcall function taking ${expected[$name]} bytes"
      [ $((symbol - image_base)) = $((16#$rva)) ] ||
        fail "export $name is not bound to $name@${expected[$name]}"
    done <<<"$names"
  fi

  # Imports: system DLLs only; the C and C++ runtimes must be linked in.
  local dlls
  dlls=$(awk '/DLL Name:/{print tolower($3)}' <<<"$headers" | sort -u)
  [ -n "$dlls" ] || fail "no import table found"
  for lib in $dlls; do
    case "$lib" in
      kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
      *) fail "imports $lib, which is not a system DLL" ;;
    esac
  done
  echo "check-spi: $base: $bits-bit DLL, ${#expected[@]} exports, no debug sections," \
    "imports: $(echo $dlls)"
}

for dll in "$@"; do check "$dll"; done
