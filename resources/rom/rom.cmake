# The ROM image, assembled at build time by our own monitor and assembler
# (tools/mkrom) from the monitor command lines in resources/rom/.
# Included from resources/CMakeLists.txt.
#
# The banner is the product's name and version as the bytes the source
# stores, so the version is written down once, in the project.
string(HEX "${PROJECT_NAME} ${PROJECT_VERSION}" QV64_ROM_BANNER)
string(TOUPPER "${QV64_ROM_BANNER}" QV64_ROM_BANNER)
string(REGEX REPLACE "([0-9A-F][0-9A-F])" "\\1 " QV64_ROM_BANNER "${QV64_ROM_BANNER}")
string(STRIP "${QV64_ROM_BANNER}" QV64_ROM_BANNER)
set(QV64_ROM_SOURCE ${CMAKE_BINARY_DIR}/resources/rom/zolrom68.mon)
configure_file(${PROJECT_SOURCE_DIR}/resources/rom/zolrom68.mon ${QV64_ROM_SOURCE} @ONLY)
set(QV64_ROM_IMAGE ${CMAKE_BINARY_DIR}/resources/ZolROM68.obj)
add_custom_command(OUTPUT ${QV64_ROM_IMAGE}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
                   COMMAND mkrom ${QV64_ROM_SOURCE} ${QV64_ROM_IMAGE}
                   DEPENDS mkrom ${QV64_ROM_SOURCE}
                   COMMENT "Assembling the ROM image"
                   VERBATIM)
add_custom_target(qv64_rom ALL DEPENDS ${QV64_ROM_IMAGE})
install(FILES ${QV64_ROM_IMAGE} DESTINATION share/qv64)
