#!/usr/bin/env bash
# Installs what building and testing need on Debian, only what is missing.
set -euo pipefail

packages=(cmake g++ make libgtest-dev libbenchmark-dev libpng-dev pkg-config clang
          libclang-rt-14-dev g++-mingw-w64-i686 wine wine32:i386)
if [ "${1:-}" = "--native-only" ]; then
  packages=(cmake g++ make libgtest-dev libpng-dev pkg-config)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
