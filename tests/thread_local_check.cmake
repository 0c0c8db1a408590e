# Fails when a source declares a thread_local whose type may have a destructor. MinGW
# (the Windows build) frees a thread's thread-local storage before it runs the
# destructors of the objects in it: such an object corrupts the heap when its thread
# ends or the program exits. Plain values and pointers are safe.
#   cmake -DSOURCE_DIR=<project> -P thread_local_check.cmake
set(safe "^(const[ \t]+)?(bool|char|int|unsigned|long|short|double|float|std::size_t|qint64|quint64|std::u?int[0-9]+_t)[ \t]")
set(pointer "^(const[ \t]+)?[A-Za-z_][A-Za-z0-9_:]*[ \t]*\\*")
file(GLOB_RECURSE sources
     ${SOURCE_DIR}/app/*.cpp ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/data/*.cpp ${SOURCE_DIR}/data/*.h
     ${SOURCE_DIR}/forms/*.cpp ${SOURCE_DIR}/forms/*.h ${SOURCE_DIR}/report/*.cpp
     ${SOURCE_DIR}/report/*.h ${SOURCE_DIR}/values/*.cpp ${SOURCE_DIR}/values/*.h
     ${SOURCE_DIR}/libcore/*.cpp ${SOURCE_DIR}/libcore/*.h)
set(found "")
foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*(static[ \t]+)?thread_local[ \t]")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*(static[ \t]+)?thread_local[ \t]+" "" declared "${line}")
        if(NOT declared MATCHES "${safe}" AND NOT declared MATCHES "${pointer}")
            string(APPEND found "\n  ${source}: ${line}")
        endif()
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "thread_local objects with a destructor (unsafe on Windows):${found}")
endif()
message(STATUS "no thread_local object has a destructor")
