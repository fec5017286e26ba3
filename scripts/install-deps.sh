#!/usr/bin/env bash
# Installs what building and testing need on Debian, only what is missing:
# compilers and test libraries for the Linux build, clang's sanitizer runtime,
# MinGW-w64 for the 32-bit .spi and 64-bit .sph plug-ins, GoogleTest sources
# for the cross-built tests, and 32- and 64-bit Wine to run them. Needs root
# or sudo.
set -euo pipefail

# --native-only: what the demo's Linux build needs, nothing more (the
# benchmarks' Google Benchmark and libpng are optional there).
native=(cmake g++ make libgtest-dev libstb-dev zlib1g-dev)
packages=("${native[@]}" libbenchmark-dev libpng-dev clang libclang-rt-dev
          g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev googletest wine
          wine32:i386 wine64)
if [ "${1:-}" = "--native-only" ]; then
  packages=("${native[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root (missing: ${missing[*]})" >&2; exit 1; }
  sudo="sudo"
fi
echo "install-deps: installing ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
