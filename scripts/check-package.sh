#!/usr/bin/env bash
# Checks a release package (or a snapshot) against the build it came from:
#  - its name is Zandrel-<version>-win32.zip for a release or
#    Zandrel-<version>-dev+<commit>-win32.zip for a snapshot, <version> the
#    project version of CMakeLists.txt, and SHA256SUMS beside it matches it;
#  - the archive holds exactly Zandrel.dll, README.txt, KEYS.txt,
#    _zandrelrc.example, LICENSE.txt and CHANGELOG.txt, the texts with Windows
#    line breaks, README.txt and KEYS.txt in lines of at most 78 characters,
#    KEYS.txt the plain-text key reference of docs/keys.txt, README.txt naming
#    the package's version;
#  - its CHANGELOG.txt is CHANGELOG.md, whose top section is the version,
#    dated, for a release (for a snapshot, "Unreleased" or the version), and
#    whose newest dated section is no later than the version;
#  - its Zandrel.dll is the built one (same SHA-256);
#  - the DLL exports exactly the seven entry points, undecorated, and imports
#    from system DLLs only;
#  - its version block (as Windows reads it, under Wine) carries the project
#    version.
#   scripts/check-package.sh [ZIP]   (default: the release package of the project version)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=build/win32
version=$(sed -n 's/^project(Zandrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=${1:-$build/dist/Zandrel-$version-win32.zip}
fail=0
bad() { echo "check-package: $*" >&2; fail=1; }

[ -f "$zip" ] || { echo "check-package: no package $zip" >&2; exit 1; }
label=$(basename "$zip" | sed -n 's/^Zandrel-\(.*\)-win32\.zip$/\1/p')
snapshot=0
if [[ "$label" =~ ^$version-dev\+[0-9a-f]+$ ]]; then
  snapshot=1
elif [ "$label" != "$version" ]; then
  bad "package name $(basename "$zip") is neither Zandrel-$version-win32.zip nor Zandrel-$version-dev+<commit>-win32.zip"
fi

sums="$(dirname "$zip")/SHA256SUMS"
if [ ! -f "$sums" ]; then
  bad "no SHA256SUMS beside $zip"
elif ! grep -q " $(basename "$zip")\$" "$sums" || ! (cd "$(dirname "$zip")" && sha256sum --quiet -c SHA256SUMS); then
  bad "SHA256SUMS does not match $(basename "$zip")"
fi

expected=$(printf '%s\n' CHANGELOG.txt KEYS.txt LICENSE.txt README.txt Zandrel.dll _zandrelrc.example | LC_ALL=C sort)
listed=$(unzip -Z1 "$zip" | LC_ALL=C sort)
[ "$listed" = "$expected" ] || bad "the archive holds"$'\n'"$listed"$'\n'"instead of"$'\n'"$expected"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unzip -q "$zip" -d "$tmp"

for text in README.txt KEYS.txt _zandrelrc.example LICENSE.txt CHANGELOG.txt; do
  [ -s "$tmp/$text" ] || { bad "$text is empty"; continue; }
  if grep -q $'[^\r]$' "$tmp/$text" || ! tail -c1 "$tmp/$text" | od -An -c | grep -q '\\n'; then
    bad "$text has lines without a CR LF break"
  fi
done
# What a user opens in Notepad first: no line wider than 78 characters.
for text in README.txt KEYS.txt _zandrelrc.example; do
  long=$(tr -d '\r' <"$tmp/$text" | awk 'length($0) > 78 && n++ < 3 { printf " %d", FNR }')
  [ -z "$long" ] || bad "$text has lines over 78 characters (lines$long)"
done
cmp -s <(tr -d '\r' <"$tmp/KEYS.txt") docs/keys.txt || bad "KEYS.txt is not docs/keys.txt"
cmp -s <(tr -d '\r' <"$tmp/_zandrelrc.example") docs/_zandrelrc.example ||
  bad "_zandrelrc.example is not docs/_zandrelrc.example"
grep -q "^Zandrel $label"$'\r'"\$" "$tmp/README.txt" || bad "README.txt does not name version $label"

# The change log: the package's, and its top section the version it names.
cmp -s <(tr -d '\r' <"$tmp/CHANGELOG.txt") CHANGELOG.md || bad "CHANGELOG.txt is not CHANGELOG.md"
if sections=$(scripts/changelog.sh "$tmp/CHANGELOG.txt"); then
  top=$(awk 'NR == 1' <<<"$sections")
  released=$(awk '$1 != "Unreleased" { print $1; exit }' <<<"$sections")
  if [ "$snapshot" = 0 ] && [ "${top%% *}" != "$version" ]; then
    bad "CHANGELOG.txt's top section is ${top:-missing}, not release $version (dated)"
  elif [ "$snapshot" = 1 ] && [ "$top" != Unreleased ] && [ "${top%% *}" != "$version" ]; then
    bad "CHANGELOG.txt's top section is ${top:-missing}, neither Unreleased nor $version"
  fi
  if [ -n "$released" ] && [ "$(printf '%s\n' "$released" "$version" | sort -V | tail -1)" != "$version" ]; then
    bad "CHANGELOG.txt's newest release $released is later than the project version $version"
  fi
else
  bad "CHANGELOG.txt's section headings are not all of the form the change log uses"
fi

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

if [ "$fail" = 0 ]; then echo "check-package: $zip is sound (version $label)"; fi
exit "$fail"
