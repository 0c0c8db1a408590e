#!/usr/bin/env bash
# The installed program and its package, checked the way an administrator meets them.
#   install_check.sh install BUILD_DIR   install into a temporary prefix; start the
#                                        installed program from another folder as a user
#                                        with a fresh home: templates, libcore, data place;
#                                        the .desktop file validates; the build's own copy
#                                        still keeps its data beside itself.
#   install_check.sh package BUILD_DIR   cpack -G DEB: the package's dependencies are
#                                        computed and name Qt's plugins.
# Exit 77 (skipped) when a tool it needs is missing.
set -eu
mode="$1"
build="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed" >&2; exit 77; }; }

case "$mode" in
install)
    need desktop-file-validate
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    [ -x "$work/prefix/bin/lanting" ] || fail "no installed program"
    mkdir -p "$work/elsewhere" "$work/home"
    out=$(cd "$work/elsewhere" && env -u LANTING_HOME -u XDG_DATA_HOME HOME="$work/home" \
          QT_QPA_PLATFORM=offscreen "$work/prefix/bin/lanting" --paths 2>/dev/null) \
        || fail "the installed program did not start or missed a file: $out"
    echo "$out"
    grep -qx "data: $work/home/.local/share/lanting" <<<"$out" || fail "data place: $out"
    grep -qx "template: $work/prefix/share/lanting/templates/label/normal.lrf" <<<"$out" \
        || fail "templates: $out"
    grep -qx "libcore: ok" <<<"$out" || fail "libcore: $out"
    [ -d "$work/home/.local/share/lanting" ] || fail "the data place was not made"
    # The installed program uses the installed library, not the build's.
    readelf -d "$work/prefix/bin/lanting" | grep -q 'RUNPATH.*\$ORIGIN/\.\./lib' \
        || fail "no \$ORIGIN runpath"
    ! readelf -d "$work/prefix/bin/lanting" | grep -q "$build" || fail "build path in runpath"
    desktop-file-validate "$work/prefix/share/applications/lanting.desktop" \
        || fail "desktop file"
    for size in 16 32 48 256; do
        [ -s "$work/prefix/share/icons/hicolor/${size}x${size}/apps/lanting.png" ] \
            || fail "icon ${size}"
    done
    [ -s "$work/prefix/share/icons/hicolor/scalable/apps/lanting.svg" ] || fail "svg icon"
    # The portable copy in the build tree keeps its files beside itself.
    portable=$(cd "$work/elsewhere" && env -u LANTING_HOME HOME="$work/home" \
               QT_QPA_PLATFORM=offscreen "$build/bin/lanting" --paths 2>/dev/null) \
        || fail "the build's program: $portable"
    grep -qx "data: $build/bin" <<<"$portable" || fail "portable data place: $portable"
    # A copy with the Windows setup's uninstaller beside it is an installed one, though
    # its folder is writable (a per-user installation): its data goes to the user's place.
    cp -a "$build/bin" "$work/setup"
    rm -f "$work/setup/database"
    touch "$work/setup/uninstall.exe"
    installed=$(cd "$work/elsewhere" && env -u LANTING_HOME -u XDG_DATA_HOME HOME="$work/home" \
                QT_QPA_PLATFORM=offscreen "$work/setup/lanting" --paths 2>/dev/null) \
        || fail "the set-up copy: $installed"
    grep -qx "data: $work/home/.local/share/lanting" <<<"$installed" \
        || fail "a set-up copy's data place: $installed"
    ;;
package)
    need dpkg-deb
    need dpkg-shlibdeps
    (cd "$work" && cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >/dev/null) \
        || fail "cpack"
    deb=$(ls "$work"/out/lanting_*.deb 2>/dev/null | head -1)
    [ -n "$deb" ] || fail "no package written"
    info=$(dpkg-deb -I "$deb")
    echo "$info"
    depends=$(grep '^ Depends:' <<<"$info") || fail "no Depends"
    for package in libc6 libqt6core6 libqt6widgets6 libcurl4 libqrencode4 libqt6sql6-sqlite; do
        grep -q "$package" <<<"$depends" || fail "$package not among the dependencies"
    done
    files=$(dpkg-deb -c "$deb")
    for file in ./usr/bin/lanting ./usr/lib/*/lanting/libcore.so ./usr/share/man/man1/lanting.1.gz \
                ./usr/share/doc/lanting/copyright ./usr/share/doc/lanting/changelog.gz \
                ./usr/share/lanting/templates/label/normal.lrf \
                ./usr/share/applications/lanting.desktop; do
        grep -q " $file\$" <<<"$files" || grep -qE " ${file//\*/[^/]+}\$" <<<"$files" ||
            fail "$file not in the package"
    done
    # Debian's own judge of a package: no error and no warning.
    need lintian
    verdict=$(lintian --allow-root --no-tag-display-limit "$deb" 2>&1 || true)
    echo "$verdict"
    if grep -qE '^(E|W): ' <<<"$verdict"; then
        fail "lintian: $(grep -E '^(E|W): ' <<<"$verdict" | head -5)"
    fi
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo "ok"
