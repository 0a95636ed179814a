#!/usr/bin/env bash
# Builds PCRE2 (16-bit code units only, static, no tests or tools) for i686
# mingw-w64 into build/pcre2-i686, from Debian's own `pcre2` source package
# fetched with apt-get source: no mingw build of it ships in Debian. The
# source is pinned to the version the machine's Debian release (its stable
# suite, named by codename) builds, the upstream release the native build's
# libpcre2-dev comes from. Does nothing when the library is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/pcre2-i686"
prefix="$out/install"
[ -f "$prefix/lib/libpcre2-16.a" ] && [ -f "$prefix/include/pcre2.h" ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
echo "pcre2-mingw: building pcre2 of $suite for i686 mingw"

# A deb-src entry for every deb entry the machine already uses (one-line
# sources.list files and deb822 .sources files alike), same mirror, suites
# and components, so apt-get source reaches the mirror apt already trusts.
list=/etc/apt/sources.list.d/zandrel-deb-src.list
if ! apt-get source --print-uris pcre2/"$suite" >/dev/null 2>&1; then
  entries=$(
    {
      cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        awk '$1 == "deb" { $1 = "deb-src"; print }'
      for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # deb822 stanzas: Types, URIs, Suites, Components, Signed-By.
        awk '
          function flush() {
            if (deb && uris != "" && suites != "") {
              n = split(uris, u, " "); m = split(suites, s, " ")
              for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
                print "deb-src" (signed != "" ? " [signed-by=" signed "]" : "") " " u[i] " " s[j] " " comps
            }
            deb = 0; uris = ""; suites = ""; comps = ""; signed = ""
          }
          /^[ \t]*#/ { next }
          /^[ \t]*$/ { flush(); next }
          { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "") }
          key == "types" { deb = ($0 ~ /(^| )deb( |$)/) }
          key == "uris" { uris = $0 }
          key == "suites" { suites = $0 }
          key == "components" { comps = $0 }
          key == "signed-by" { signed = $0 }
          END { flush() }
        ' "$f"
      done
    } | sort -u
  )
  [ -n "$entries" ] || { echo "pcre2-mingw: no apt source to add deb-src for" >&2; exit 1; }
  echo "$entries" | $SUDO tee "$list" >/dev/null
  $SUDO apt-get update -qq
fi

src="$out/src"
rm -rf "$src" "$out/build"
mkdir -p "$src"
# apt downloads as its own user _apt when it runs as root: give it the folder
# (else it warns and downloads as root).
if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$src"; fi
# apt-get source checks each file it fetches against the checksums of the
# Sources index, which the release file signed by Debian's archive key (the
# one apt already trusts) vouches for. dpkg-source -x then also tries the
# .dsc's own signature, by a Debian developer, whose key is in the large
# debian-keyring package only: without it gpgv says "No public key". Its
# output is shown only if unpacking fails.
log="$out/dpkg-source.log"
(cd "$src" && apt-get source -qq --download-only pcre2/"$suite" >/dev/null)
if ! (cd "$src" && dpkg-source -x ./*.dsc pcre2) >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
rm -f "$log"
echo "pcre2-mingw: source checked by apt against Debian's signed release files" \
  "(the uploader's own .dsc signature needs debian-keyring and is not checked)"

cmake -S "$src/pcre2" -B "$out/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON \
  -DPCRE2_BUILD_PCRE2_8=OFF -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_BUILD_PCRE2_32=OFF \
  -DPCRE2_SUPPORT_UNICODE=ON -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_BUILD_TESTS=OFF \
  -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_SUPPORT_LIBBZ2=OFF -DPCRE2_SUPPORT_LIBZ=OFF \
  -DPCRE2_SUPPORT_LIBEDIT=OFF -DPCRE2_SUPPORT_LIBREADLINE=OFF >/dev/null
jobs=$(nproc); [ "$jobs" -le 8 ] || jobs=8
cmake --build "$out/build" --target install -j"$jobs" >/dev/null
rm -rf "$src" "$out/build"
echo "pcre2-mingw: installed into $prefix"
