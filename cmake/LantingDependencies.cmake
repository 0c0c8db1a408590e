# The C libraries beside Qt, found the way each platform offers them:
#   1. a CMake package configuration (vcpkg, MSYS2 and recent upstream releases ship one);
#   2. pkg-config (Debian and MSYS2), never in a cross build, where it would answer with
#      this machine's own libraries;
#   3. the header and library searched by name (a hand-built copy on CMAKE_PREFIX_PATH, as
#      the Windows SDK of scripts/windows/sdk.sh).
# Each ends as one imported target of our own, Lanting::<name>.

if(NOT CMAKE_CROSSCOMPILING)
    find_package(PkgConfig QUIET)
endif()

# lanting_find_c_library(NAME <ours> CONFIG <package> <target> PKG <module>
#                        HEADER <file> LIBRARY <names...>)
function(lanting_find_c_library)
    cmake_parse_arguments(L "" "NAME;PKG;HEADER" "CONFIG;LIBRARY" ${ARGN})
    set(ours Lanting::${L_NAME})
    if(TARGET ${ours})
        return()
    endif()
    list(GET L_CONFIG 0 config_package)
    list(GET L_CONFIG 1 config_target)
    find_package(${config_package} CONFIG QUIET)
    if(TARGET ${config_target})
        add_library(${ours} INTERFACE IMPORTED GLOBAL)
        target_link_libraries(${ours} INTERFACE ${config_target})
        message(STATUS "${L_NAME}: CMake package ${config_package}")
        return()
    endif()
    if(PKG_CONFIG_FOUND)
        pkg_check_modules(LANTING_PC_${L_NAME} QUIET IMPORTED_TARGET GLOBAL ${L_PKG})
        if(TARGET PkgConfig::LANTING_PC_${L_NAME})
            add_library(${ours} INTERFACE IMPORTED GLOBAL)
            target_link_libraries(${ours} INTERFACE PkgConfig::LANTING_PC_${L_NAME})
            message(STATUS "${L_NAME}: pkg-config ${L_PKG}")
            return()
        endif()
    endif()
    find_path(LANTING_${L_NAME}_INCLUDE ${L_HEADER})
    find_library(LANTING_${L_NAME}_LIBRARY NAMES ${L_LIBRARY})
    if(NOT LANTING_${L_NAME}_INCLUDE OR NOT LANTING_${L_NAME}_LIBRARY)
        message(FATAL_ERROR "${L_NAME} not found: install it (Debian: see scripts/deps.sh; "
                            "Windows: see README, \"Windows\") or add its prefix to CMAKE_PREFIX_PATH")
    endif()
    add_library(${ours} UNKNOWN IMPORTED GLOBAL)
    set_target_properties(${ours} PROPERTIES
        IMPORTED_LOCATION ${LANTING_${L_NAME}_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${LANTING_${L_NAME}_INCLUDE})
    message(STATUS "${L_NAME}: ${LANTING_${L_NAME}_LIBRARY}")
endfunction()

lanting_find_c_library(NAME qrencode CONFIG qrencode qrencode PKG libqrencode
                       HEADER qrencode.h LIBRARY qrencode qrencoded)
lanting_find_c_library(NAME xlsxwriter CONFIG xlsxwriter xlsxwriter::xlsxwriter PKG xlsxwriter
                       HEADER xlsxwriter.h LIBRARY xlsxwriter)
lanting_find_c_library(NAME qpdf CONFIG qpdf qpdf::libqpdf PKG libqpdf
                       HEADER qpdf/QPDF.hh LIBRARY qpdf)
# curl ships CURLConfig.cmake (CURL::libcurl); CMake's own FindCURL is the fallback.
find_package(CURL CONFIG QUIET)
if(NOT TARGET CURL::libcurl)
    find_package(CURL REQUIRED)
endif()

# Reading .xlsx files: QuaZip (its CMake package, Debian's and the Windows SDK's alike) and
# the Qt 5 codecs it needs, which the CSV reader takes for GB18030 too.
find_package(Qt6 REQUIRED COMPONENTS Core5Compat)
find_package(QuaZip-Qt6 REQUIRED)
