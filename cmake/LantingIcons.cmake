# The program's images are drawn from resources/icons/*.svg at build time, by a tool that
# runs on this machine: the PNG sizes of the desktop's icon theme and the Windows .ico of
# the executable (app.svg), and every toolbar image at the sizes from 100 % to 200 %
# scaling. The program embeds the PNGs, so it needs no SVG library at run time (the
# Windows build has none). Cross-built, the tool is this machine's own build of it
# (LANTING_HOST_TOOLS_DIR, which scripts/windows/make-installer.sh makes).
if(CMAKE_CROSSCOMPILING)
    find_program(LANTING_ICONS_TOOL lanting_icons HINTS ${LANTING_HOST_TOOLS_DIR} NO_DEFAULT_PATH)
    if(NOT LANTING_ICONS_TOOL)
        message(FATAL_ERROR "A cross build needs this machine's lanting_icons: build it natively "
                            "and give its folder as LANTING_HOST_TOOLS_DIR")
    endif()
    set(lanting_icons_command ${LANTING_ICONS_TOOL})
else()
    find_package(Qt6 REQUIRED COMPONENTS Svg)
    add_executable(lanting_icons ${CMAKE_SOURCE_DIR}/tools/lanting_icons.cpp)
    target_link_libraries(lanting_icons PRIVATE Qt6::Core Qt6::Gui Qt6::Svg)
    set(lanting_icons_command lanting_icons)
endif()

set(LANTING_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(LANTING_ICON_SIZES 16 24 32 48 64 128 256)
set(LANTING_ICON_FILES ${LANTING_ICON_DIR}/lanting.ico)
foreach(size ${LANTING_ICON_SIZES})
    list(APPEND LANTING_ICON_FILES ${LANTING_ICON_DIR}/lanting-${size}.png)
endforeach()
add_custom_command(
    OUTPUT ${LANTING_ICON_FILES}
    COMMAND ${lanting_icons_command} ${CMAKE_SOURCE_DIR}/resources/icons/app.svg ${LANTING_ICON_DIR}
    DEPENDS ${lanting_icons_command} ${CMAKE_SOURCE_DIR}/resources/icons/app.svg
    COMMENT "Rendering the program's icon")

# The toolbar's images; forms/support/MainImages.cpp names the same sizes.
set(LANTING_IMAGE_NAMES customer add delete print-sheet print-label)
set(LANTING_IMAGE_SIZES 16 20 24 32 40 48 64)
set(LANTING_IMAGE_SOURCES "")
set(LANTING_IMAGE_FILES "")
foreach(name ${LANTING_IMAGE_NAMES})
    list(APPEND LANTING_IMAGE_SOURCES ${CMAKE_SOURCE_DIR}/resources/icons/${name}.svg)
    foreach(size ${LANTING_IMAGE_SIZES})
        list(APPEND LANTING_IMAGE_FILES ${LANTING_ICON_DIR}/${name}-${size}.png)
    endforeach()
endforeach()
add_custom_command(
    OUTPUT ${LANTING_IMAGE_FILES}
    COMMAND ${lanting_icons_command} --images ${LANTING_ICON_DIR} ${LANTING_IMAGE_SOURCES}
    DEPENDS ${lanting_icons_command} ${LANTING_IMAGE_SOURCES}
    COMMENT "Rendering the toolbar's images")
add_custom_target(lanting_icon_files DEPENDS ${LANTING_ICON_FILES} ${LANTING_IMAGE_FILES})
