#!/usr/bin/env bash
# The README's first command: builds the Linux library and the `vesmar` host,
# generates the sample archives into samples/, extracts every entry of every
# sample archive (converted, as PNG, with the virtual entries) into out/ and
# says what it wrote. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --native-only
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

echo "== building (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" --target vesmar vesmar_cli make_samples >/dev/null
vesmar=build/tools/vesmar

echo "== generating sample archives (samples/)"
rm -rf samples out
build/tools/make_samples/make_samples samples >/dev/null

echo "== the plug-in"
"$vesmar" info

echo "== extracting every entry into out/"
status=0
while IFS= read -r archive; do
  rel=${archive#samples/}
  "$vesmar" extract "$archive" -o "out/${rel%.pak}" --as bmp4d --png --virtual || status=1
done < <(find samples -name '*.pak' | sort)

echo "== what was written"
while IFS= read -r dir; do
  mapfile -t files < <(cd "$dir" && find . -maxdepth 1 -type f -printf '%f\n' | sort)
  shown=("${files[@]:0:12}")
  line="${shown[*]}"
  [ "${#files[@]}" -gt 12 ] && line="$line ... and $((${#files[@]} - 12)) more"
  printf '%s/ (%d files): %s\n' "$dir" "${#files[@]}" "$line"
done < <(find out -mindepth 2 -maxdepth 2 -type d | sort)
total=$(find out -type f | wc -l)
echo "$total files under out/. Worth a look: out/profile0/eventcg/fgay05c.png (a differential"
echo "on its base), out/profile0/bgcg/#fly_04.png (the mosaic), out/profile2/bgcg/#lb_bg001.png"
echo "(mirrored), out/profile1/bgcg/#d_002a.png (black bands), out/profile0/bgcg/#tate_1.png."
exit "$status"
