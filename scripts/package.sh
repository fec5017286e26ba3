#!/usr/bin/env bash
# Builds the packages: vesmar_VERSION_amd64.deb from a Release build
# installed under /usr (build-deb/), and with --windows also the zips of the
# 32- and 64-bit Windows plug-ins and vesmar.exe (build-win/, build-win64/).
# The files land in dist/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VESMAR_JOBS:-$(nproc)}
mkdir -p dist
build=${DEB_BUILD_DIR:-build-deb}
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DVESMAR_TESTS=OFF \
  -DVESMAR_BENCH=OFF -DVESMAR_LIBRARY_DESTINATION="lib/$multiarch/vesmar" >/dev/null
cmake --build "$build" -j"$jobs"
(cd "$build" && cpack -G DEB -B "$PWD/../dist" >/dev/null)
if [ "${1:-}" = "--windows" ]; then
  for arch in i686 x86_64; do
    tree=build-win; [ $arch = x86_64 ] && tree=build-win64
    cmake --no-warn-unused-cli -S . -B "$tree" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-$arch.cmake \
      -DCMAKE_BUILD_TYPE=Release -DVESMAR_WERROR=ON >/dev/null
    cmake --build "$tree" -j"$jobs" --target vesmar vesmarcz vesmar_cli
    (cd "$tree" && cpack -G ZIP -B "$PWD/../dist" >/dev/null)
  done
fi
rm -rf dist/_CPack_Packages
ls dist
