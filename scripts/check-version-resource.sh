#!/usr/bin/env bash
# Checks that cross-built Windows binaries carry the version resource: a
# VERSIONINFO entry whose product is "vesmar", whose file and product version
# are the project() version of CMakeLists.txt and whose original file name is
# the file's own name. Reads the files only; works for 32- and 64-bit images.
#   check-version-resource.sh FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || { echo "usage: check-version-resource.sh FILE..." >&2; exit 2; }
version=$(sed -nE 's/^project\(vesmar VERSION ([0-9]+\.[0-9]+\.[0-9]+).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "check-version-resource: no version in CMakeLists.txt" >&2; exit 1; }

status=0
for file in "$@"; do
  fail() { echo "check-version-resource: $file: $*" >&2; status=1; }
  [ -f "$file" ] || { fail "no such file"; continue; }
  # Resource type 16 is RT_VERSION.
  if ! objdump -p "$file" 2>/dev/null | grep -q "Entry: ID: 0x000010,"; then
    fail "no version resource"
    continue
  fi
  # The string table is UTF-16: each key is followed by its value.
  declare -A found=()
  key=""
  while IFS= read -r text; do
    [ -n "$key" ] && found[$key]=$text
    key=$text
  done < <(strings -el -n 1 "$file")
  name=$(basename "$file")
  for pair in "ProductName=vesmar" "FileVersion=$version" "ProductVersion=$version" \
    "OriginalFilename=$name"; do
    want=${pair#*=} have=${found[${pair%%=*}]:-}
    [ "$have" = "$want" ] || fail "${pair%%=*} is '$have', expected '$want'"
  done
  [ -n "${found[FileDescription]:-}" ] || fail "no FileDescription"
  unset found
done
[ "$status" -eq 0 ] && echo "check-version-resource: $# file(s) carry version $version"
exit "$status"
