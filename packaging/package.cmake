# The Debian package (CPack): the program on PATH, its resources under
# share/qv64, the desktop entry and icon, the man page, and the copyright and
# changelog files Debian asks for (a native package's changelog.gz).
# scripts/package configures a build for /usr and runs cpack. Included from
# the top-level CMakeLists.txt.
include(GNUInstallDirs)

set(QV64_PACKAGE_MAINTAINER "qv64 maintainers <maintainers@users.noreply.c-seed-d30679c0.example>"
    CACHE STRING "Maintainer named in the Debian package")

# Debian keeps man pages and changelogs compressed, without time stamps.
set(QV64_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
find_program(QV64_GZIP gzip REQUIRED)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${QV64_PACKAGE_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${QV64_PACKAGE_DIR}/qv64.1.gz
                   COMMAND ${QV64_GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/qv64.1 > ${QV64_PACKAGE_DIR}/qv64.1.gz
                   DEPENDS ${PROJECT_SOURCE_DIR}/docs/qv64.1
                   VERBATIM)
add_custom_command(OUTPUT ${QV64_PACKAGE_DIR}/changelog.gz
                   COMMAND ${QV64_GZIP} -9nc ${QV64_PACKAGE_DIR}/changelog > ${QV64_PACKAGE_DIR}/changelog.gz
                   DEPENDS ${QV64_PACKAGE_DIR}/changelog
                   VERBATIM)
add_custom_target(qv64_package_files ALL
                  DEPENDS ${QV64_PACKAGE_DIR}/qv64.1.gz ${QV64_PACKAGE_DIR}/changelog.gz)
install(FILES ${QV64_PACKAGE_DIR}/qv64.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${QV64_PACKAGE_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qv64)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QV64_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "emulator and machine-code monitor for the 68QV64 processor")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "qv64 emulates a computer built around the 68QV64, a 64-bit processor whose\n"
    "instruction set derives from the 68000 family, and gives it a machine-code\n"
    "monitor: dump and change memory, assemble and disassemble, load and save\n"
    "program files, calculate in hexadecimal and run, call, step or trace code.\n"
    "It runs as a desktop program, in a text terminal or from scripts (--batch).")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
