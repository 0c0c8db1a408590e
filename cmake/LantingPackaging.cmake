# Packages of an installation (cpack):
#   Linux:   cpack -G DEB   a Debian package whose library dependencies dpkg-shlibdeps
#                           computes; Qt's plugins and translations are named by hand, as
#                           no linked library reveals them.
#   Windows: scripts/windows/make-installer.sh builds on Debian the NSIS setup (its own
#            script, packaging/windows/lanting.nsi) and the portable ZIP.
set(CPACK_PACKAGE_NAME lanting)
set(CPACK_PACKAGE_VENDOR "岚汀软件")
set(CPACK_PACKAGE_CONTACT "岚汀软件 <support@lanting-soft.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "岚汀纺织印染公司管理系统 - 客户、产品、出库单与标签")
# One text, its lines within 80 columns (a list here would join them with ";").
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A desktop program for a small textile printing and dyeing company:\n"
    "customers, fabrics and outbound orders, the order sheet and the roll labels\n"
    "printed from report templates, a statistics dashboard and daily database\n"
    "backups.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Lanting")
set(CPACK_PACKAGE_EXECUTABLES "lanting;岚汀纺织印染公司管理系统")
set(CPACK_STRIP_FILES ON)

# What Debian asks of every package: the changelog and the copyright in the package's
# documentation folder, a manual page; both compressed without a time stamp.
if(UNIX AND NOT APPLE)
    set(lanting_docs ${CMAKE_BINARY_DIR}/packaging)
    file(MAKE_DIRECTORY ${lanting_docs})
    foreach(source changelog lanting.1)
        set(packed ${lanting_docs}/${source}.gz)
        add_custom_command(
            OUTPUT ${packed}
            COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/${source} > ${packed}
            DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${source})
        list(APPEND lanting_packed ${packed})
    endforeach()
    add_custom_target(lanting_package_docs ALL DEPENDS ${lanting_packed})
    install(FILES ${lanting_docs}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lanting)
    install(FILES ${lanting_docs}/lanting.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    # Stripped as Debian strips: no symbols, and no .comment or .note sections.
    set(CPACK_STRIP_FILES ON)
    set(CMAKE_STRIP ${CMAKE_SOURCE_DIR}/packaging/strip.sh CACHE FILEPATH "strip for installs" FORCE)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcore is the package's own library, in its private folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CMAKE_BINARY_DIR}/bin)
# Plugins: the SQLite driver, the window system; and Qt's Chinese texts. (The images are
# PNG drawn at build time: no SVG library is needed.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-zenhei, libqt6sql6-psql")

if(NOT WIN32)
    set(CPACK_GENERATOR DEB)
    include(CPack)
endif()
