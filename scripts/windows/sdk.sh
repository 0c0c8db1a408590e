#!/usr/bin/env bash
# The Windows SDK: every library the program links, cross-compiled once for
# x86_64-w64-mingw32 from Debian's own source packages, of the versions this machine's
# Debian build uses. Its last line of output is the SDK's folder.
#
#   scripts/windows/sdk.sh            build what is missing, print the folder
#   scripts/windows/sdk.sh --dir      print the folder the recipe names (built or not)
#   scripts/windows/sdk.sh --check    exit 0 when that folder is built, else 1
#   scripts/windows/sdk.sh --missing  the stages not built yet, one per line
#   scripts/windows/sdk.sh --keys     the hash of each stage's recipe
#
# LANTING_WINDOWS_CACHE (default ~/.cache/lanting-windows) holds, outside the clone:
#   sources/   the fetched source packages, so a rebuild works offline;
#   stages/    each library installed into a folder of its own, named by the hash of its
#              recipe (the stage function, the source version, the toolchain and the
#              hashes of the stages it builds on), so a new curl rebuilds curl alone;
#   sdk-HASH/  all stages joined (hard links), named by the hash of the whole recipe.
# The machine's apt sources are never changed: the source index is an apt state of the
# cache's own, with deb-src lines for Debian's archive.
set -euo pipefail
shopt -s inherit_errexit

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cache="${LANTING_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lanting-windows}"
triplet=x86_64-w64-mingw32
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs="$(nproc)"
host_cmake="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)/cmake"

# stage | source package | binary package of this machine that pins the version | stages it
# needs | the upstream release (a git mirror and its tag) when Debian's archive does not
# serve the source package's files: the same upstream version, without Debian's patches
STAGES=(
    "zlib|zlib|zlib1g|"
    "sqlite|sqlite3|libsqlite3-0|"
    "libpq|postgresql-15|libpq5|"
    "curl|curl|libcurl4|zlib"
    "qrencode|qrencode|libqrencode4||fukuchi/libqrencode v4.1.1"
    "xlsxwriter|libxlsxwriter|libxlsxwriter4|zlib"
    "jpeg|libjpeg-turbo|libjpeg62-turbo|"
    "qpdf|qpdf|libqpdf29|zlib jpeg"
    "qtbase|qt6-base|libqt6core6|sqlite libpq"
    "qtsvg|qt6-svg|libqt6svg6|qtbase|qt/qtsvg v6.4.2"
    "qtcharts|qt6-charts|libqt6charts6|qtbase|qt/qtcharts v6.4.2"
    "qt5compat|qt6-5compat|libqt6core5compat6|qtbase|qt/qt5compat v6.4.2"
    "quazip|libquazip1-qt6|libquazip1-qt6-1|qtbase qt5compat zlib|stachenov/quazip v1.4"
    "translations|-|qt6-translations-l10n|"
)

log() { printf '== sdk: %s\n' "$*" >&2; }

# --- the cache's own apt state -------------------------------------------------------

apt_dir="$cache/apt"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "Debug::NoLocking=1" -o "APT::Get::AllowUnauthenticated=false")
[ "$(id -u)" -eq 0 ] && apt_opts+=(-o "APT::Sandbox::User=root")

apt_index() {
    [ -f "$apt_dir/updated" ] && return 0
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    local keys=/usr/share/keyrings/debian-archive-keyring.gpg
    cat >"$apt_dir/sources.list" <<EOF
deb-src [signed-by=$keys] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keys] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keys] http://deb.debian.org/debian-security bookworm-security main
EOF
    log "reading Debian's source index"
    apt-get "${apt_opts[@]}" update >&2
    touch "$apt_dir/updated"
}

# The version of a source package: the one this machine's binary package was built from,
# else (a library the Debian build does not install yet) the newest in the index.
source_version() {
    local source="$1" binary="$2" version
    version="$(dpkg-query -W -f='${source:Version}' "$binary" 2>/dev/null || true)"
    if [ -z "$version" ] || ! dpkg-query -W -f='${Status}' "$binary" 2>/dev/null | grep -q 'ok installed'; then
        version="$(ls "$cache/sources" 2>/dev/null | sed -n "s/^${source}_//p" | sort -V | tail -n 1)"
        if [ -z "$version" ]; then
            apt_index
            version="$(apt-cache "${apt_opts[@]}" showsrc "$source" | sed -n 's/^Version: //p' | sort -V | tail -n 1)"
        fi
    fi
    [ -n "$version" ] || { echo "sdk: no version of $source found" >&2; return 1; }
    printf '%s\n' "$version"
}

# Unpacks a source package (with Debian's patches) into the work folder and prints its
# path. Where the archive serves only the .dsc, the upstream release of the same version
# is taken from a git mirror (LANTING_WINDOWS_UPSTREAM, holding owner+name/repo) and kept
# beside it, so a later build needs neither.
unpack_source() {
    local source="$1" version="$2" into="$3" upstream="${4:-}"
    local dir="$cache/sources/${source}_${version}"
    if [ ! -f "$dir/.fetched" ]; then
        apt_index
        rm -rf "$dir" && mkdir -p "$dir"
        log "fetching $source $version"
        if ! (cd "$dir" && apt-get "${apt_opts[@]}" source --download-only "$source=$version" >&2); then
            [ -n "$upstream" ] || { echo "sdk: $source $version cannot be fetched" >&2; return 1; }
            local repo="${upstream% *}" tag="${upstream#* }"
            local mirror="${LANTING_WINDOWS_UPSTREAM:-/work/.mirror}/${repo/\//+}/repo"
            [ -d "$mirror" ] || { echo "sdk: $source: no Debian files and no mirror at $mirror" >&2; return 1; }
            log "$source: Debian's files are not served; upstream $repo $tag instead"
            git --git-dir="$mirror" archive --format=tar --prefix=src/ "$tag" >"$dir/upstream.tar"
        fi
        touch "$dir/.fetched"
    fi
    rm -rf "$into"
    if [ -f "$dir/upstream.tar" ]; then
        tar -xf "$dir/upstream.tar" -C "$(dirname "$into")"
        [ "$(dirname "$into")/src" = "$into" ] || mv "$(dirname "$into")/src" "$into"
    else
        dpkg-source --no-check -x "$dir"/*.dsc "$into" >/dev/null
    fi
    printf '%s\n' "$into"
}

# --- how each stage is built ----------------------------------------------------------
# Each runs in its unpacked source ($src) and installs into $prefix; $deps lists the
# prefixes of the stages it needs.

cross_cmake() {
    local source_dir="$1"
    shift
    cmake -G Ninja -S "$source_dir" -B "$work/build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain_copy" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$deps" \
        "$@" >&2
    cmake --build "$work/build" --parallel "$jobs" >&2
    cmake --install "$work/build" >&2
}

stage_zlib() {
    mkdir -p "$prefix/include" "$prefix/lib" "$work/obj"
    local file
    for file in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
        inflate inftrees trees uncompr zutil; do
        "$triplet-gcc-posix" -O2 -Wall -c "$src/$file.c" -o "$work/obj/$file.o" >&2
    done
    "$triplet-ar" rcs "$prefix/lib/libz.a" "$work"/obj/*.o
    cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

# The amalgamation is generated on this machine (tclsh), then compiled as a DLL, so that
# Qt's driver and a test that reaches into its handle share one SQLite.
stage_sqlite() {
    (cd "$src" && ./configure --disable-tcl >&2 && make sqlite3.c >&2)
    local flags=(-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
                 -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_FTS4
                 -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1
                 -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_ENABLE_DBSTAT_VTAB
                 -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_ENABLE_JSON1
                 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1 -DSQLITE_USE_URI=1
                 -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_STMTVTAB
                 -DSQLITE_MAX_VARIABLE_NUMBER=250000
                 "-DSQLITE_API=__declspec(dllexport)")
    mkdir -p "$prefix/include" "$prefix/lib" "$prefix/bin"
    "$triplet-gcc-posix" "${flags[@]}" -shared "$src/sqlite3.c" -o "$prefix/bin/libsqlite3-0.dll" \
        -Wl,--out-implib,"$prefix/lib/libsqlite3.dll.a" >&2
    cp "$src/sqlite3.h" "$src/src/sqlite3ext.h" "$prefix/include/"
}

# libpq alone (the client library): no SSL, no Kerberos; SCRAM uses PostgreSQL's own
# SHA-256.
stage_libpq() {
    (cd "$src" && ./configure --host="$triplet" CC="$triplet-gcc-posix" --prefix="$prefix" \
        --without-readline --without-zlib --without-icu --without-openssl --without-gssapi \
        --without-ldap --without-perl --without-python --without-tcl --disable-nls \
        --with-system-tzdata=/dev/null >&2)
    make -C "$src/src/include" install >&2
    make -C "$src/src/interfaces/libpq" -j"$jobs" install >&2
}

stage_curl() {
    cross_cmake "$src" -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
        -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_NGHTTP2=OFF \
        -DUSE_LIBIDN2=OFF -DCURL_USE_LIBPSL=OFF -DCURL_DISABLE_LDAP=ON -DENABLE_MANUAL=OFF \
        -DCURL_ZLIB=ON -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DENABLE_UNICODE=ON
}

stage_qrencode() {
    cross_cmake "$src" -DBUILD_SHARED_LIBS=ON -DWITH_TOOLS=NO -DWITH_TESTS=NO
}

# MinGW is told to use the Windows paths of the library (a file name as UTF-8, opened
# with _wfopen; the zip through Win32's own file functions), which it leaves to MSVC:
# through fopen a Chinese name works only where the system's code page has it.
stage_xlsxwriter() {
    sed -i '/^#ifdef __MINGW32__$/,/^#endif$/d' "$src/src/utility.c" "$src/src/packager.c"
    sed -i 's|^    if(MSVC)$|    if(WIN32)|' "$src/CMakeLists.txt"
    cross_cmake "$src" -DBUILD_SHARED_LIBS=ON -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
        -DUSE_SYSTEM_MINIZIP=OFF -DUSE_STANDARD_TMPFILE=OFF
}

# libjpeg, for qpdf alone: a static library without the SIMD parts (they need nasm).
stage_jpeg() {
    cross_cmake "$src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
        -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF
}

# qpdf's library alone (no tools, tests or manual), with its own crypto; zlib and libjpeg
# from the stages below, never this machine's through pkg-config.
stage_qpdf() {
    # Its checks link with "Advapi32", a name only Windows' own file system takes in any
    # case: MinGW's library is advapi32.
    sed -i 's/ Advapi32)/ advapi32)/' "$src/CMakeLists.txt"
    mkdir -p "$work/no-pkgconfig"
    PKG_CONFIG_LIBDIR="$work/no-pkgconfig" PKG_CONFIG_PATH="" \
        cmake -G Ninja -S "$src" -B "$work/build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain_copy" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$deps" \
        -DBUILD_SHARED_LIBS=ON -DBUILD_STATIC_LIBS=OFF -DUSE_IMPLICIT_CRYPTO=OFF \
        -DREQUIRE_CRYPTO_NATIVE=ON -DBUILD_DOC=OFF >&2
    cmake --build "$work/build" --parallel "$jobs" --target libqpdf >&2
    # Copied by hand: qpdf's install rules also want its command-line tool's runtime DLLs.
    mkdir -p "$prefix/bin" "$prefix/lib" "$prefix/include"
    cp "$work/build/libqpdf/qpdf29.dll" "$prefix/bin/"
    cp "$work/build/libqpdf/libqpdf.a" "$prefix/lib/libqpdf.dll.a"  # the DLL's import library
    cp -r "$src/include/qpdf" "$prefix/include/"
}

# Qt's host tools (moc, rcc, uic) are this machine's Qt of the same version. Left out:
# what the program never uses (OpenGL, D-Bus, ODBC and the other SQL drivers, the
# Direct2D platform plugin, the examples and Qt's own tests), and tablets (Debian's source
# leaves out the Wintab header). Direct2D itself stays: Qt Gui compiles its DirectWrite
# font engine only with it, and Qt Print Support needs that.
stage_qtbase() {
    cross_cmake "$src" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
        -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF \
        -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF -DFEATURE_tabletevent=OFF \
        -DFEATURE_openssl=OFF -DINPUT_openssl=no -DFEATURE_icu=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
        -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_zstd=OFF -DFEATURE_sql=ON -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON \
        -DFEATURE_sql_psql=ON -DFEATURE_sql_odbc=OFF -DFEATURE_sql_mysql=OFF \
        -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF \
        -DFEATURE_printsupport=ON -DFEATURE_testlib=ON -DFEATURE_concurrent=ON \
        -DFEATURE_network=ON -DFEATURE_xml=ON -DFEATURE_freetype=ON
}

qt_module() {
    cmake -G Ninja -S "$src" -B "$work/build" \
        -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$deps" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF "$@" >&2
    cmake --build "$work/build" --parallel "$jobs" >&2
    cmake --install "$work/build" >&2
}

stage_qtsvg() { qt_module; }
stage_qtcharts() { qt_module -DFEATURE_charts_opengl=OFF; }
# Qt 5's text codecs (QuaZip needs them; without ICU they carry their own GB18030).
stage_qt5compat() { qt_module; }
# QuaZip reads the .xlsx files an import takes: zlib from the stage below, no bzip2.
stage_quazip() {
    # Qt finds its modules of other stages (Core5Compat) only where it is told to look.
    qt_module -DQT_ADDITIONAL_PACKAGES_PREFIX_PATH="$deps" -DQUAZIP_QT_MAJOR_VERSION=6 -DBUILD_SHARED_LIBS=ON -DQUAZIP_BZIP2=OFF \
        -DQUAZIP_FETCH_LIBS=OFF -DQUAZIP_ENABLE_TESTS=OFF -DQUAZIP_INSTALL=ON
}
# Qt's texts are the same on every platform: the Chinese ones are taken from this
# machine's qt6-translations-l10n.
stage_translations() {
    mkdir -p "$prefix/translations"
    cp /usr/share/qt6/translations/qt_zh_CN.qm /usr/share/qt6/translations/qtbase_zh_CN.qm \
        "$prefix/translations/"
}

# --- the recipe's hashes --------------------------------------------------------------

declare -A stage_key stage_version stage_source

field() { local IFS='|'; read -r -a parts <<<"$1"; printf '%s\n' "${parts[$2]:-}"; }

compute_keys() {
    local entry name source binary needs common
    common="$(declare -f cross_cmake qt_module; cat "$toolchain")"
    for entry in "${STAGES[@]}"; do
        name="$(field "$entry" 0)"; source="$(field "$entry" 1)"; binary="$(field "$entry" 2)"
        needs="$(field "$entry" 3)"
        stage_source[$name]="$source"
        stage_version[$name]="$(source_version "$source" "$binary")"
        local text="$name ${stage_version[$name]} $(declare -f "stage_$name") $common"
        local need
        for need in $needs; do text+=" ${stage_key[$need]}"; done
        stage_key[$name]="$(printf '%s' "$text" | sha256sum | cut -c1-16)"
    done
}

sdk_dir() {
    local all="" entry
    for entry in "${STAGES[@]}"; do all+="$(field "$entry" 0)=${stage_key[$(field "$entry" 0)]} "; done
    all+="$(declare -f join_stages)"
    printf '%s/sdk-%s\n' "$cache" "$(printf '%s' "$all" | sha256sum | cut -c1-16)"
}

# --- building -------------------------------------------------------------------------

build_stage() {
    local entry="$1" name needs
    name="$(field "$entry" 0)"; needs="$(field "$entry" 3)"
    local prefix="$cache/stages/$name-${stage_key[$name]}"
    [ -f "$prefix/.built" ] && return 0
    local deps="" need
    for need in $needs; do deps+="${deps:+;}$cache/stages/$need-${stage_key[$need]}"; done
    local qt_prefix="$cache/stages/qtbase-${stage_key[qtbase]}"
    local work="$cache/work/$name"
    local start=$SECONDS
    local src=""
    mkdir -p "$prefix"
    # A build of the same recipe that was interrupted goes on where it stopped.
    if [ -f "$work/.key" ] && [ "$(cat "$work/.key")" = "${stage_key[$name]}" ]; then
        log "going on with $name (${stage_source[$name]} ${stage_version[$name]})"
        [ "${stage_source[$name]}" = - ] || src="$work/src"
    else
        log "building $name (${stage_source[$name]} ${stage_version[$name]})"
        rm -rf "$prefix" "$work" && mkdir -p "$work" "$prefix"
        if [ "${stage_source[$name]}" != - ]; then
            src="$(unpack_source "${stage_source[$name]}" "${stage_version[$name]}" "$work/src" \
                "$(field "$entry" 4)")"
        fi
        printf '%s\n' "${stage_key[$name]}" >"$work/.key"
    fi
    local toolchain_copy="$cache/stages/toolchain-${stage_key[$name]}.cmake"
    cp "$toolchain" "$toolchain_copy"
    # The libraries of the stages below, and MinGW's own, for every compiler call.
    local dep_flags="" dir
    for dir in ${deps//;/ }; do dep_flags+=" -I$dir/include -L$dir/lib"; done
    # In a subshell of its own, so that its first failing command ends it.
    local status=0
    set +e
    (
        set -e
        CPPFLAGS="${dep_flags}" LDFLAGS="${dep_flags}" "stage_$name"
    ) >"$work/build.log" 2>&1
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$work/build.log" >&2
        echo "sdk: building $name failed; the whole log: $work/build.log" >&2
        return 1
    fi
    touch "$prefix/.built"
    rm -rf "$work"
    log "$name built in $((SECONDS - start)) s"
}

join_stages() {
    local sdk="$1" entry name
    rm -rf "$sdk.partial" && mkdir -p "$sdk.partial"
    for entry in "${STAGES[@]}"; do
        name="$(field "$entry" 0)"
        cp -al "$cache/stages/$name-${stage_key[$name]}/." "$sdk.partial/"
    done
    rm -f "$sdk.partial/.built"
    mv "$sdk.partial" "$sdk"
}

main() {
    compute_keys
    local sdk
    sdk="$(sdk_dir)"
    case "${1:-}" in
        --dir) printf '%s\n' "$sdk"; return 0 ;;
        --keys)
            local entry
            for entry in "${STAGES[@]}"; do
                printf '%s %s\n' "$(field "$entry" 0)" "${stage_key[$(field "$entry" 0)]}"
            done
            return 0 ;;
        --check) [ -d "$sdk" ]; return ;;
        --missing)
            local entry name
            for entry in "${STAGES[@]}"; do
                name="$(field "$entry" 0)"
                [ -f "$cache/stages/$name-${stage_key[$name]}/.built" ] || printf '%s\n' "$name"
            done
            return 0 ;;
    esac
    if [ ! -d "$sdk" ]; then
        local start=$SECONDS entry
        for entry in "${STAGES[@]}"; do build_stage "$entry"; done
        join_stages "$sdk"
        log "SDK ready in $((SECONDS - start)) s"
    fi
    printf '%s\n' "$sdk"
}

main "$@"
