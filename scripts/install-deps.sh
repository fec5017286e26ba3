#!/usr/bin/env bash
# Installs what building and testing need on Debian, only what is missing:
# compilers and test libraries for the Linux build, clang's sanitizer runtime,
# MinGW-w64 for the 32-bit .spi and 64-bit .sph plug-ins, GoogleTest sources
# for the cross-built tests, 32- and 64-bit Wine to run them, jsonschema for
# the check of the listing's JSON against its schema, and what the
# desktop integrations build on and are tested with. Needs root or sudo.
set -euo pipefail

# --native-only: what the demo's Linux build needs, nothing more (the
# benchmarks' Google Benchmark and libpng are optional there).
native=(cmake g++ make libgtest-dev libstb-dev zlib1g-dev)
# The Linux desktop integrations and their tests: the FUSE mount, the
# gdk-pixbuf loader, the Qt 5 and Qt 6 plug-ins, the MIME database and the
# tools that check them (gio, the thumbnailer, Eye of GNOME under Xvfb, a
# screenshot, a fresh Debian root for the package).
desktop=(pkgconf libfuse3-dev fuse3 libgdk-pixbuf-2.0-dev libgdk-pixbuf2.0-bin qtbase5-dev
         qt6-base-dev shared-mime-info libglib2.0-bin dpkg-dev eog xvfb x11-apps imagemagick
         debootstrap)
packages=("${native[@]}" libbenchmark-dev libpng-dev clang libclang-rt-dev
          g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev googletest wine
          wine32:i386 wine64 python3 python3-jsonschema "${desktop[@]}")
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
