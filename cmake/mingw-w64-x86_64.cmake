# Cross-compiling for 64-bit Windows on Debian with MinGW-w64 (the posix thread model,
# which std::thread and Qt need). The SDK of scripts/windows/sdk.sh is given as
# CMAKE_PREFIX_PATH; its libraries, and MinGW's own, are the only ones searched.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LANTING_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${LANTING_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LANTING_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${LANTING_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${LANTING_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${LANTING_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

# The prefixes given on the command line are roots too, so a package found there is
# never mistaken for the build machine's own.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${LANTING_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
