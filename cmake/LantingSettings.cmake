# Two small targets every target of the project links:
#   lanting_settings - the compile settings, so no target can drift from them;
#   lanting_config   - facts of the build itself (the version), from the project() line.

option(LANTING_WARNINGS_AS_ERRORS "Treat compiler warnings as errors (CI turns this on)" OFF)
# The sanitizer build of CI (scripts/sanitizer-tests.sh): every target with AddressSanitizer
# and UndefinedBehaviorSanitizer, an error stopping the program; with
# LANTING_LIBRARIES_ONLY only the libraries and the tests that open no window are built.
option(LANTING_SANITIZERS "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(LANTING_LIBRARIES_ONLY "Build the libraries and their window-less tests only" OFF)

add_library(lanting_settings INTERFACE)
target_compile_options(lanting_settings INTERFACE
    $<$<CXX_COMPILER_ID:MSVC>:/W4 /utf-8 /permissive->
    $<$<NOT:$<CXX_COMPILER_ID:MSVC>>:-Wall -Wextra>
    $<$<BOOL:${LANTING_WARNINGS_AS_ERRORS}>:$<IF:$<CXX_COMPILER_ID:MSVC>,/WX,-Werror>>)

# Deprecated Qt API is switched off up to the Qt we build with, so a call that the next
# Qt removes fails here first. Qt before 6.5 reads the older macro name.
math(EXPR lanting_qt_hex "(${Qt6_VERSION_MAJOR} << 16) | (${Qt6_VERSION_MINOR} << 8)" OUTPUT_FORMAT HEXADECIMAL)
# Program code builds no QString from a char pointer: every text says its encoding.
# Tests may still compare with plain string literals (QCOMPARE(text, "…")), which are
# UTF-8 at compile time; a target says so with the LANTING_LITERAL_STRINGS property.
target_compile_definitions(lanting_settings INTERFACE
    $<IF:$<BOOL:$<TARGET_PROPERTY:LANTING_LITERAL_STRINGS>>,QT_RESTRICTED_CAST_FROM_ASCII,QT_NO_CAST_FROM_ASCII>
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_USE_QSTRINGBUILDER
    QT_DISABLE_DEPRECATED_UP_TO=${lanting_qt_hex}
    $<$<VERSION_LESS:${Qt6_VERSION},6.5>:QT_DISABLE_DEPRECATED_BEFORE=${lanting_qt_hex}>
    # MSVC: the C library's getenv and fopen are fine here; UTF-8 file names go through
    # std::filesystem::path.
    $<$<CXX_COMPILER_ID:MSVC>:_CRT_SECURE_NO_WARNINGS>)

# Hardened as Debian builds its packages: fortified C library calls in optimised builds,
# stack protection, position-independent executables, and read-only relocations bound
# at start.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
if(NOT MSVC)
    target_compile_options(lanting_settings INTERFACE -fstack-protector-strong)
    # MinGW keeps the stack protector's guard (and the fortified calls) in libssp, which
    # the compiler links when told at link time too.
    if(MINGW)
        target_link_options(lanting_settings INTERFACE -fstack-protector-strong)
    endif()
    target_compile_definitions(lanting_settings INTERFACE
        $<$<AND:$<NOT:$<CONFIG:Debug>>,$<NOT:$<BOOL:${LANTING_SANITIZERS}>>,$<NOT:$<BOOL:${LANTING_FUZZ}>>>:_FORTIFY_SOURCE=2>)
endif()
if(UNIX AND NOT APPLE)
    target_link_options(lanting_settings INTERFACE -Wl,-z,relro,-z,now)
endif()

# The libFuzzer build (clang, tests/fuzz): the libraries under test are instrumented too,
# so the fuzzer is guided by their coverage and AddressSanitizer checks them.
option(LANTING_FUZZ "Build the libFuzzer programs, every target instrumented (needs clang)" OFF)
if(LANTING_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(lanting_settings INTERFACE
        -fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
    target_link_options(lanting_settings INTERFACE -fsanitize=address)
endif()

if(LANTING_SANITIZERS AND NOT MSVC)
    target_compile_options(lanting_settings INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(lanting_settings INTERFACE -fsanitize=address,undefined)
endif()

add_library(lanting_config INTERFACE)
target_compile_definitions(lanting_config INTERFACE LANTING_VERSION="${PROJECT_VERSION}")
