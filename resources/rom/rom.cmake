# The ROM image, assembled at build time by our own monitor and assembler
# (tools/mkrom) from the monitor command lines in resources/rom/.
# Included from resources/CMakeLists.txt.
set(QV64_ROM_SOURCE ${PROJECT_SOURCE_DIR}/resources/rom/zolrom68.mon)
set(QV64_ROM_IMAGE ${CMAKE_BINARY_DIR}/resources/ZolROM68.obj)
add_custom_command(OUTPUT ${QV64_ROM_IMAGE}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
                   COMMAND mkrom ${QV64_ROM_SOURCE} ${QV64_ROM_IMAGE}
                   DEPENDS mkrom ${QV64_ROM_SOURCE}
                   COMMENT "Assembling the ROM image"
                   VERBATIM)
add_custom_target(qv64_rom ALL DEPENDS ${QV64_ROM_IMAGE})
install(FILES ${QV64_ROM_IMAGE} DESTINATION share/qv64)
