#!/usr/bin/env bash
# Checks a release package against the build it came from:
#  - SHA256SUMS beside the zip matches it;
#  - the archive holds exactly Zandrel.dll, README.txt, KEYS.txt, LICENSE.txt
#    and CHANGELOG.txt, the texts with Windows line breaks, KEYS.txt the key
#    reference of docs/keys.md;
#  - its Zandrel.dll is the built one (same SHA-256);
#  - the DLL exports exactly the seven entry points, undecorated, and imports
#    from system DLLs only;
#  - its version block (as Windows reads it, under Wine) carries the project
#    version of CMakeLists.txt.
#   scripts/check-package.sh [ZIP]   (default: the package of the project version)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=build/win32
version=$(sed -n 's/^project(Zandrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=${1:-$build/dist/Zandrel-$version-win32.zip}
fail=0
bad() { echo "check-package: $*" >&2; fail=1; }

[ -f "$zip" ] || { echo "check-package: no package $zip" >&2; exit 1; }
[ "$(basename "$zip")" = "Zandrel-$version-win32.zip" ] || bad "package name $(basename "$zip") is not Zandrel-$version-win32.zip"

sums="$(dirname "$zip")/SHA256SUMS"
if [ ! -f "$sums" ]; then
  bad "no SHA256SUMS beside $zip"
elif ! grep -q " $(basename "$zip")\$" "$sums" || ! (cd "$(dirname "$zip")" && sha256sum --quiet -c SHA256SUMS); then
  bad "SHA256SUMS does not match $(basename "$zip")"
fi

expected=$(printf '%s\n' CHANGELOG.txt KEYS.txt LICENSE.txt README.txt Zandrel.dll)
listed=$(unzip -Z1 "$zip" | sort)
[ "$listed" = "$expected" ] || bad "the archive holds"$'\n'"$listed"$'\n'"instead of"$'\n'"$expected"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unzip -q "$zip" -d "$tmp"

for text in README.txt KEYS.txt LICENSE.txt CHANGELOG.txt; do
  [ -s "$tmp/$text" ] || { bad "$text is empty"; continue; }
  if grep -q $'[^\r]$' "$tmp/$text" || ! tail -c1 "$tmp/$text" | od -An -c | grep -q '\\n'; then
    bad "$text has lines without a CR LF break"
  fi
done
cmp -s <(tr -d '\r' <"$tmp/KEYS.txt") docs/keys.md || bad "KEYS.txt is not docs/keys.md"
grep -q "Zandrel $version" "$tmp/README.txt" || bad "README.txt does not name version $version"

dll="$tmp/Zandrel.dll"
[ "$(sha256sum <"$dll")" = "$(sha256sum <"$build/Zandrel.dll")" ] || bad "Zandrel.dll in the package is not $build/Zandrel.dll"

headers=$(i686-w64-mingw32-objdump -p "$dll")
exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ { on = 1; next } on && /^\t\[/ { print $NF; next } on { on = 0 }' \
  <<<"$headers" | sort)
want=$(printf '%s\n' GetBitmapID GetMenuTextID GetStatusMessageID OnCommand OnEvents PlugInProc QueryStatus)
[ "$exports" = "$want" ] || bad "exports"$'\n'"$exports"$'\n'"instead of"$'\n'"$want"

# The DLLs every Windows since 7 carries in its system folder.
system="advapi32.dll comctl32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll shell32.dll shlwapi.dll user32.dll"
imports=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | sort -u)
[ -n "$imports" ] || bad "no imports found"
for dllname in $imports; do
  case " $system " in *" $dllname "*) ;; *) bad "imports $dllname, not a system DLL" ;; esac
done

# The version block as Windows reads it: fixed file and product versions,
# then the FileVersion and ProductVersion strings.
# (Wine's drive Z: is the Unix root.)
scripts/wine-prefix.sh
got=$(tests/wine/wine-run.sh "$build/dll_version.exe" "Z:${dll//\//\\}" | tr -d '\r')
want=$(printf '%s\n' "$version.0" "$version.0" "$version" "$version")
[ "$got" = "$want" ] || bad "version block"$'\n'"$got"$'\n'"instead of"$'\n'"$want"

if [ "$fail" = 0 ]; then echo "check-package: $zip is sound (version $version)"; fi
exit "$fail"
