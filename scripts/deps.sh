#!/usr/bin/env bash
# Installs the Debian packages the project needs, only when some are missing.
# Sourced by ./run and ./test; returns non-zero when it cannot install.
set -u

LANTING_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-charts-dev qt6-svg-dev qt6-translations-l10n
    libgl-dev libsqlite3-dev libqrencode-dev libcurl4-openssl-dev
    libxlsxwriter-dev libqpdf-dev unzip
    # The pinyin table is made from Unicode's Unihan readings (a .bz2, read with bzip2);
    # .xlsx files are read with QuaZip.
    unicode-data bzip2 libquazip1-qt6-dev
    fonts-noto-cjk fonts-wqy-zenhei xvfb xauth poppler-utils zbar-tools
    desktop-file-utils dpkg-dev file qpdf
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

# lanting_build_progress LOG: reads a build's output (Ninja's "[n/m] …" lines) from
# standard input, keeps all of it in LOG, and shows only its progress on one line (on a
# terminal, rewritten in place; elsewhere a line at every quarter).
lanting_build_progress() {
    local log="$1" line step total percent shown=-1 tty=0
    [ -t 1 ] && tty=1
    : >"$log"
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$log"
        [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
        step="${BASH_REMATCH[1]}"
        total="${BASH_REMATCH[2]}"
        percent=$((step * 100 / total))
        if [ "$tty" -eq 1 ]; then
            printf '\r  %d%%  (%d/%d)' "$percent" "$step" "$total"
            shown=0
        elif [ $((percent / 25)) -ne "$shown" ]; then
            shown=$((percent / 25))
            printf '  %d%%  (%d/%d)\n' "$percent" "$step" "$total"
        fi
    done
    if [ "$tty" -eq 1 ] && [ "$shown" -eq 0 ]; then
        printf '\n'
    fi
    return 0
}

# lanting_build_quietly ROOT [TARGET...]: lanting_build, saying what it does in Chinese and
# English and showing the build's progress on one line; the whole output goes to
# build/build.log, whose end is shown when the build fails.
lanting_build_quietly() {
    local root="$1" log status
    mkdir -p "$root/build"
    log="$root/build/build.log"
    if [ -f "$root/build/CMakeCache.txt" ]; then
        echo "正在编译 / building…"
    else
        echo "正在编译（首次约 2–20 分钟）/ building (the first time takes 2–20 minutes)…"
    fi
    set +e
    lanting_build "$@" 2>&1 | lanting_build_progress "$log"
    status=${PIPESTATUS[0]}
    set -e
    if [ "$status" -ne 0 ]; then
        echo "编译失败 / the build failed; the end of $log:" >&2
        tail -n 40 "$log" >&2
        return "$status"
    fi
    echo "编译完成 / built."
}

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
