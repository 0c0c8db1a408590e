#!/usr/bin/env bash
# The Windows SDK's fetch step on a machine that has never built it, against a replay of
# Debian's archive (a folder, as apt reads a file: archive) whose index names qrencode but
# whose pool serves only its .dsc, as the real archive did with qt6-svg:
#   1. without LANTING_WINDOWS_SOURCES the step stops, naming the missing upstream
#      archive, its SHA-256 and the variable that supplies it;
#   2. a file of that name with other content is refused, its SHA-256 named;
#   3. the real release (taken from the SDK cache of this machine when it has one, else
#      this case is left out and said so) is taken, and nothing more is fetched the next
#      time.
# Nothing reaches the network. Exit 77 (skipped) without apt-get or dpkg-source.
#   sdk_fetch_check.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
for tool in apt-get dpkg-source dpkg-query sha256sum md5sum; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
version="$(dpkg-query -W -f='${source:Version}' libqrencode4 2>/dev/null || true)"
[ -n "$version" ] || { echo "SKIP: libqrencode4 is not installed" >&2; exit 77; }
upstream="${version#*:}"
upstream="${upstream%-*}"
orig="qrencode_${upstream}.orig.tar.bz2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The replay: three suites as the recipe lists them; qrencode in the first, with a .dsc
# in the pool and neither of the files it names.
archive="$work/archive"
pool="$archive/debian/pool/main/q/qrencode"
mkdir -p "$pool"
dsc="qrencode_${version#*:}.dsc"
printf 'Format: 3.0 (quilt)\nSource: qrencode\nVersion: %s\n' "$version" >"$pool/$dsc"
dsc_size="$(stat -c %s "$pool/$dsc")"
dsc_md5="$(md5sum "$pool/$dsc" | cut -d' ' -f1)"
dsc_sha="$(sha256sum "$pool/$dsc" | cut -d' ' -f1)"
absent="0123456789abcdef0123456789abcdef"
suite() {
    local dir="$archive/$1/dists/$2"
    mkdir -p "$dir/main/source"
    printf '%s' "$3" >"$dir/main/source/Sources"
    {
        printf 'Origin: replay\nLabel: replay\nSuite: %s\nCodename: %s\n' "$2" "$2"
        printf 'Date: %s\nComponents: main\nArchitectures: source\nSHA256:\n' "$(date -Ru)"
        printf ' %s %s main/source/Sources\n' "$(sha256sum "$dir/main/source/Sources" | cut -d' ' -f1)" \
            "$(stat -c %s "$dir/main/source/Sources")"
    } >"$dir/Release"
}
suite debian bookworm "Package: qrencode
Binary: libqrencode4
Version: $version
Maintainer: replay <replay@localhost>
Architecture: any
Format: 3.0 (quilt)
Directory: pool/main/q/qrencode
Files:
 $dsc_md5 $dsc_size $dsc
 $absent 1000 $orig
 $absent 100 qrencode_${version#*:}.debian.tar.xz
Checksums-Sha256:
 $dsc_sha $dsc_size $dsc
 $absent$absent 1000 $orig
 $absent$absent 100 qrencode_${version#*:}.debian.tar.xz

"
suite debian bookworm-updates ""
suite debian-security bookworm-security ""

fetch() {
    LANTING_WINDOWS_CACHE="$work/cache" LANTING_WINDOWS_ARCHIVE="file:$archive" \
        LANTING_WINDOWS_ARCHIVE_OPTIONS="trusted=yes" \
        bash "$source_dir/scripts/windows/sdk.sh" --fetch qrencode >"$work/out" 2>"$work/err"
}
said() { grep -qF -- "$1" "$work/err"; }

echo "== no folder of sources given"
if (unset LANTING_WINDOWS_SOURCES; fetch); then
    fail "the fetch passed without the files"
fi
grep '^sdk:' "$work/err"
said "missing: $orig" || fail "the missing file is not named: $(cat "$work/err")"
said "LANTING_WINDOWS_SOURCES" || fail "the way to supply it is not named: $(cat "$work/err")"
want="$(sed -n "s/^$orig \([0-9a-f]\{64\}\)$/\1/p" "$source_dir/scripts/windows/sdk.sh")"
[ -n "$want" ] || fail "the recipe has no SHA-256 of $orig"
said "SHA-256 $want" || fail "the sum to check it by is not named: $(cat "$work/err")"
[ ! -e "$work/cache/sources/qrencode_$version/.fetched" ] || fail "a failed fetch was kept"

echo "== a file of that name that is not the release"
mkdir -p "$work/given"
echo "not qrencode" >"$work/given/$orig"
if LANTING_WINDOWS_SOURCES="$work/given" fetch; then
    fail "a file of other content was taken"
fi
grep '^sdk:' "$work/err"
said "is not the release the recipe names" || fail "no word of the wrong sum: $(cat "$work/err")"
said "$want" || fail "the recipe's sum is not named: $(cat "$work/err")"

real="$(find "${XDG_CACHE_HOME:-$HOME/.cache}/lanting-windows/sources" -name "$orig" -print -quit 2>/dev/null || true)"
if [ -z "$real" ]; then
    echo "NOTE: no copy of $orig on this machine: the case of the right file is left out"
else
    echo "== the release itself"
    cp "$real" "$work/given/$orig"
    LANTING_WINDOWS_SOURCES="$work/given" fetch || fail "the right file was refused: $(cat "$work/err")"
    [ -s "$work/cache/sources/qrencode_$version/upstream.tar.bz2" ] || fail "the release is not in the cache"
    rm -rf "$work/given"
    LANTING_WINDOWS_SOURCES="$work/given" fetch || fail "the second fetch was not served from the cache"
fi
echo "PASS: the fetch step names the missing file and its one remedy, and checks it"
