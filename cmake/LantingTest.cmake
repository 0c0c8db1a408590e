# lanting_add_test(NAME SOURCES... LIBS ...): one QtTest executable, one CTest entry, headless.
# With LANTING_LIBRARIES_ONLY (the sanitizer build) a test that opens windows is left out.
# Cross-built for Windows, the tests run under Wine (CMAKE_CROSSCOMPILING_EMULATOR), where
# this machine's folders are drive Z:.

# lanting_runtime_path(VAR PATH): PATH as the test programs see it at run time.
function(lanting_runtime_path var path)
    if(CMAKE_CROSSCOMPILING AND WIN32)
        set(${var} "Z:${path}" PARENT_SCOPE)
    else()
        set(${var} "${path}" PARENT_SCOPE)
    endif()
endfunction()
lanting_runtime_path(LANTING_RUNTIME_SOURCE_DIR ${CMAKE_SOURCE_DIR})
lanting_runtime_path(LANTING_RUNTIME_BINARY_DIR ${CMAKE_BINARY_DIR})
function(lanting_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    if(LANTING_LIBRARIES_ONLY AND "forms" IN_LIST T_LIBS)
        return()
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    # TestMain.h's EndProcess
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/values)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                             LANTING_LITERAL_STRINGS ON)
    # Built in, so a test binary run by hand finds the shipped templates too.
    target_compile_definitions(${name} PRIVATE LANTING_SOURCE_DIR="${LANTING_RUNTIME_SOURCE_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    # The screen of an office laptop, 1366×768 less a task bar; per-user settings of a
    # window's size never reach the account running the tests.
    # (The screen's file has no drive letter: the platform's options are split at ":".
    # Under Wine the tests start on drive Z:, where it is found.)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/screen-1366x728.json;XDG_CONFIG_HOME=${LANTING_RUNTIME_BINARY_DIR}/tests/config")
endfunction()
