#!/usr/bin/env bash
# The README's first command: builds the Linux library, generates sample
# archives and CZ pictures with the test kit, and lists and extracts them
# through the library's exports into out/ (raw entries and converted bitmaps).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --native-only
jobs=${VESMAR_JOBS:-$(nproc)}

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" --target vesmar spi_dump make_fixtures >/dev/null

rm -rf samples out
mkdir -p samples out
mapfile -t all < <(build/tests/wine/make_fixtures samples)
samples=(named.pak nonames.pak eventcg.pak cz3.cz cz4.cz)
for s in "${samples[@]}"; do
  printf '%s\n' "${all[@]}" | grep -qx "$s" || { echo "demo: sample $s missing" >&2; exit 1; }
done

(cd samples && ../build/tests/wine/spi_dump -q --no-records --plugin ../build/libvesmar.so \
  --out ../out "${samples[@]}")

echo "Listing (name, position, size):"
awk -F'\t' '$1=="entry"{printf "  %-14s %-28.28s %s %8s\n", $2, $4, $5, $6}' out/manifest.txt
echo "Wrote to out/:"
find out -type f ! -name manifest.txt ! -name '*.list' -printf '  %f (%s bytes)\n' | sort
echo "Every call and its result code: out/manifest.txt"
