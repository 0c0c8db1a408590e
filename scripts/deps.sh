#!/usr/bin/env bash
# Installs the Debian packages the project needs, only when some are missing.
# Sourced by ./run and ./test; returns non-zero when it cannot install.
set -u

LANTING_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-charts-dev qt6-svg-dev qt6-translations-l10n
    libgl-dev libsqlite3-dev libqrencode-dev libcurl4-openssl-dev
    libxlsxwriter-dev unzip
    fonts-noto-cjk fonts-wqy-zenhei xvfb xauth poppler-utils zbar-tools
    desktop-file-utils dpkg-dev file
    libqt6sql6-psql postgresql
    # The checks of .ci/run: format, lint, sanitizers and fuzzing with clang, the package
    # judged by lintian, the service library compiled for Windows.
    clang clang-format clang-tidy libclang-rt-14-dev lintian g++-mingw-w64-x86-64
)

# The Windows build (scripts/windows/): the cross compilers, Debian's source tools, NSIS,
# Wine, and what its tests drive a window with.
LANTING_WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    dpkg-dev tcl nsis wine wine64 xvfb xauth xdotool x11-utils imagemagick poppler-utils sqlite3
    qt6-base-dev-tools qt6-translations-l10n cmake ninja-build locales
)

# lanting_missing_packages [PACKAGE...]: those of the list (the project's, by default)
# that are not installed.
lanting_missing_packages() {
    local p status
    local list=("$@")
    [ "${#list[@]}" -gt 0 ] || list=("${LANTING_PACKAGES[@]}")
    for p in "${list[@]}"; do
        status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)
        [ "$status" = "install ok installed" ] || printf '%s ' "$p"
    done
}

# lanting_ensure_packages [PACKAGE...]: installs those missing (the project's, by default).
lanting_ensure_packages() {
    local missing
    missing=$(lanting_missing_packages "$@")
    [ -z "$missing" ] && return 0
    echo "需要安装的软件包 / installing missing packages: $missing"
    local cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $missing"
    if [ "$(id -u)" -eq 0 ]; then
        bash -c "$cmd"
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        sudo bash -c "$cmd"
    elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
        sudo bash -c "$cmd"
    else
        echo "Cannot install packages without root. Run this first, then try again:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y $missing" >&2
        return 1
    fi
}

# What ./run builds: the program, with the libraries it links (libcore among them), its
# icon and its templates; the tests, benchmarks and fuzz replays are ./test's.
LANTING_RUN_TARGETS=(lanting)

# lanting_build ROOT [TARGET...]: configures build/ once and builds the targets (all
# when none is named).
lanting_build() {
    local root="$1"
    shift
    local targets=()
    local t
    for t in "$@"; do
        targets+=(--target "$t")
    done
    local gen=()
    command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
    if [ ! -f "$root/build/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$root/build" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo || return 1
    fi
    # CI sets LANTING_WARNINGS_AS_ERRORS=ON: a warning fails its build there.
    if [ -n "${LANTING_WARNINGS_AS_ERRORS:-}" ]; then
        cmake -S "$root" -B "$root/build" -DLANTING_WARNINGS_AS_ERRORS="$LANTING_WARNINGS_AS_ERRORS" || return 1
    fi
    cmake --build "$root/build" --parallel "$(nproc)" "${targets[@]}" || return 1
}
