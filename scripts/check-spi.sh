#!/usr/bin/env bash
# Checks the shape of a cross-built vesmar.spi without running it: a 32-bit PE
# DLL whose exports are exactly the seven undecorated names, each bound to the
# stdcall function with the expected argument bytes, and whose imports name
# only system DLLs. It does not say whether the exports work (Wine test does).
set -euo pipefail

spi=${1:?usage: check-spi.sh path/to/vesmar.spi}
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
nm=${NM:-i686-w64-mingw32-nm}
fail() { echo "check-spi: $spi: $*" >&2; exit 1; }

[ -f "$spi" ] || fail "no such file"
headers=$("$objdump" -p "$spi")
grep -q "file format pei-i386" <<<"$headers" || fail "not a 32-bit PE image"
grep -q "Magic.*(PE32)" <<<"$headers" || fail "not PE32"
awk '/^Characteristics/{on=1;next} on&&/^$/{exit} on' <<<"$headers" | grep -qw DLL ||
  fail "not a DLL"

# Export name -> bytes of arguments a stdcall callee pops.
declare -A expected=(
  [GetPluginInfo]=12 [IsSupported]=8 [GetArchiveInfo]=16 [GetFileInfo]=20
  [GetFile]=24 [IsSupportedPicture]=8 [GetPicture]=28)

exports=$(awk '/\[Ordinal\/Name Pointer\] Table/{on=1;next} on&&/^$/{exit}
               on{print $NF}' <<<"$headers" | sort)
want=$(printf '%s\n' "${!expected[@]}" | sort)
[ "$exports" = "$want" ] || fail "exports differ from the expected seven:
$(diff <(echo "$want") <(echo "$exports") || true)"

# Each undecorated export must sit at the same address as its stdcall symbol,
# proving --enable-stdcall-fixup bound it to the WINAPI function.
symbols=$("$nm" "$spi")
for name in "${!expected[@]}"; do
  plain=$(awk -v s="_$name" '$3==s && $2=="T"{print $1}' <<<"$symbols")
  decorated=$(awk -v s="_$name@${expected[$name]}" '$3==s && $2=="T"{print $1}' <<<"$symbols")
  [ -n "$decorated" ] || fail "$name is not a stdcall function taking ${expected[$name]} bytes"
  [ "$plain" = "$decorated" ] || fail "export $name is not bound to _$name@${expected[$name]}"
done

# Imports: system DLLs only; the C and C++ runtimes must be linked in.
dlls=$(awk '/DLL Name:/{print tolower($3)}' <<<"$headers" | sort -u)
[ -n "$dlls" ] || fail "no import table found"
for dll in $dlls; do
  case "$dll" in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *) fail "imports $dll, which is not a system DLL" ;;
  esac
done
echo "check-spi: $spi: PE32 DLL, 7 stdcall exports, imports: $(echo $dlls)"
