#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

for p in cmake ninja-build g++ googletest libgtest-dev libgmock-dev libbenchmark-dev \
         g++-mingw-w64-i686 binutils-mingw-w64-i686 wine clang libclang-rt-14-dev \
         xvfb xauth imagemagick vim unzip libpcre2-dev dpkg-dev clang-format; do
  have_pkg "$p" || need+=("$p")
done
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  need+=(wine32:i386)
elif ! have_pkg wine32:i386; then
  need+=(wine32:i386)
fi

if [ "${#need[@]}" -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# PCRE2 for the Windows build, from Debian's source package (skipped when built).
"$(dirname "$0")/pcre2-mingw.sh"
