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
#   scripts/windows/sdk.sh --fetch [STAGE...]
#                                     fetch the sources (of the stages named) into the cache
#
# LANTING_WINDOWS_CACHE (default ~/.cache/lanting-windows) holds, outside the clone:
#   sources/   the fetched source packages (or upstream releases), so a rebuild works
#              offline;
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
# needs
STAGES=(
    "zlib|zlib|zlib1g|"
    "sqlite|sqlite3|libsqlite3-0|"
    "libpq|postgresql-15|libpq5|"
    "curl|curl|libcurl4|zlib"
    "qrencode|qrencode|libqrencode4|"
    "xlsxwriter|libxlsxwriter|libxlsxwriter4|zlib"
    "jpeg|libjpeg-turbo|libjpeg62-turbo|"
    "qpdf|qpdf|libqpdf29|zlib jpeg"
    "qtbase|qt6-base|libqt6core6|sqlite libpq"
    "qtcharts|qt6-charts|libqt6charts6|qtbase"
    "qt5compat|qt6-5compat|libqt6core5compat6|qtbase"
    "quazip|libquazip1-qt6|libquazip1-qt6-1|qtbase qt5compat zlib"
    "translations|-|qt6-translations-l10n|"
)

# The upstream release archive of each source, as Debian's archive names it, with its
# SHA-256 (from Debian's .dsc). Where the archive does not serve a source package's files,
# the build takes this file from the folder LANTING_WINDOWS_SOURCES names, checked against
# this sum, and builds it without Debian's patches. A version not listed here has to be
# added (its .dsc gives the sum).
UPSTREAM_SHA256="
zlib_1.2.13.dfsg.orig.tar.bz2 71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1
sqlite3_3.40.1.orig.tar.xz aaa776260ab4dc976db34aa7891819484c8676b5b2783123ebc6301e2ca5d655
postgresql-15_15.18.orig.tar.bz2 11df0df97fe3ea4ba9a791faaf39cee1d2fe571e78885b5b55d8517d27c323b4
postgresql-15_15.20.orig.tar.bz2 30e65cbbb771a39b553ed2df7e65622e65647aed55dbc19bd0fe853ff0a08442
curl_7.88.1.orig.tar.gz cdb38b72e36bc5d33d5b8810f8018ece1baa29a8f215b4495e495ded82bbf3c7
qrencode_4.1.1.orig.tar.bz2 e455d9732f8041cf5b9c388e345a641fd15707860f928e94507b1961256a6923
libxlsxwriter_1.1.4.orig.tar.gz b379eb35fdd9c653ebe72485b9c992f612c7ea66f732784457997d6e782f619b
libjpeg-turbo_2.1.5.orig.tar.gz 254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c
qpdf_11.3.0.orig.tar.gz 547cee67de77b5c4ef4917e57d2db9c848cfe3aa950361f68d36367a3a03936e
qt6-base_6.4.2+dfsg.orig.tar.xz 4f14b89a9463a540fd84a6718b8519a2297119b454ef547721015a9e9019ae9e
qt6-charts_6.4.2.orig.tar.xz a1a7c0e08c8870cf97d1c3a2eb3f37681aaed00a63b5b2f70bdf2da878d0a9aa
qt6-5compat_6.4.2.orig.tar.xz f51f505c8e985b51b7d733e27d782c6fce181beef53364acb0368cc892c4b792
libquazip1-qt6_1.4.orig.tar.gz 79633fd3a18e2d11a7d5c40c4c79c1786ba0c74b59ad752e8429746fe1781dd6
"

# Debian's archive; a test gives a replay of its own (LANTING_WINDOWS_ARCHIVE, with its
# apt options in LANTING_WINDOWS_ARCHIVE_OPTIONS).
archive="${LANTING_WINDOWS_ARCHIVE:-http://deb.debian.org}"
archive_options="${LANTING_WINDOWS_ARCHIVE_OPTIONS:-signed-by=/usr/share/keyrings/debian-archive-keyring.gpg}"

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
    cat >"$apt_dir/sources.list" <<EOF
deb-src [$archive_options] $archive/debian bookworm main
deb-src [$archive_options] $archive/debian bookworm-updates main
deb-src [$archive_options] $archive/debian-security bookworm-security main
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

# The upstream version of a Debian version: no epoch, no Debian revision.
upstream_version() {
    local version="${1#*:}"
    printf '%s\n' "${version%-*}"
}

# Where Debian's archive does not serve a source package's files: its upstream release
# archive from LANTING_WINDOWS_SOURCES, checked against the recipe's SHA-256, copied into
# DIR as upstream.tar.<ext>. Stops, saying which file is missing and how to supply it.
fetch_upstream() {
    local source="$1" version="$2" dir="$3" upstream name want have
    upstream="$(upstream_version "$version")"
    name="$(printf '%s\n' "$UPSTREAM_SHA256" | awk -v p="${source}_${upstream}.orig.tar." \
        'index($1, p) == 1 { print $1; exit }')"
    want="$(printf '%s\n' "$UPSTREAM_SHA256" | awk -v n="$name" '$1 == n { print $2; exit }')"
    if [ -z "$name" ]; then
        echo "sdk: $source $version cannot be fetched from Debian's archive, and the recipe" \
             "(UPSTREAM_SHA256 in scripts/windows/sdk.sh) names no upstream archive of" \
             "version $upstream: add its name and SHA-256 (from the .dsc) there" >&2
        return 1
    fi
    local file="${LANTING_WINDOWS_SOURCES:+$LANTING_WINDOWS_SOURCES/$name}"
    if [ -z "$file" ] || [ ! -f "$file" ]; then
        echo "sdk: $source $version cannot be fetched from Debian's archive; missing: $name" >&2
        echo "sdk: put the upstream release archive $name (SHA-256 $want) into a folder and" \
             "name that folder in LANTING_WINDOWS_SOURCES${LANTING_WINDOWS_SOURCES:+ (now: $LANTING_WINDOWS_SOURCES)}" >&2
        return 1
    fi
    have="$(sha256sum "$file" | cut -d' ' -f1)"
    if [ "$have" != "$want" ]; then
        echo "sdk: $file is not the release the recipe names: its SHA-256 is $have," \
             "the recipe's $want" >&2
        return 1
    fi
    log "$source: Debian's files are not served; $name from $LANTING_WINDOWS_SOURCES instead"
    rm -rf "$dir" && mkdir -p "$dir"
    cp "$file" "$dir/upstream.tar.${name##*.orig.tar.}"
}

# Fetches a source package into the cache (once; a rebuild works offline) and prints its
# folder there: Debian's files, else the upstream release (fetch_upstream).
fetch_source() {
    local source="$1" version="$2"
    local dir="$cache/sources/${source}_${version}"
    if [ ! -f "$dir/.fetched" ]; then
        apt_index
        rm -rf "$dir" && mkdir -p "$dir"
        log "fetching $source $version"
        if ! (cd "$dir" && apt-get "${apt_opts[@]}" source --download-only "$source=$version" >&2); then
            fetch_upstream "$source" "$version" "$dir"
        fi
        touch "$dir/.fetched"
    fi
    printf '%s\n' "$dir"
}

# Unpacks a source package (with Debian's patches, or the upstream release without them)
# into the work folder and prints its path.
unpack_source() {
    local source="$1" version="$2" into="$3" dir upstream
    dir="$(fetch_source "$source" "$version")"
    rm -rf "$into"
    upstream="$(find "$dir" -maxdepth 1 -name 'upstream.tar.*' -print -quit)"
    if [ -n "$upstream" ]; then
        mkdir -p "$into"
        tar -xf "$upstream" -C "$into" --strip-components=1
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
            src="$(unpack_source "${stage_source[$name]}" "${stage_version[$name]}" "$work/src")"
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
        --fetch)
            # The sources of the stages named (all, when none is), into the cache.
            shift
            local entry name
            for entry in "${STAGES[@]}"; do
                name="$(field "$entry" 0)"
                [ "${stage_source[$name]}" != - ] || continue
                if [ "$#" -eq 0 ] || [[ " $* " == *" $name "* ]]; then
                    fetch_source "${stage_source[$name]}" "${stage_version[$name]}" >/dev/null
                fi
            done
            return 0 ;;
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
