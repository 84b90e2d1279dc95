# The ROM image, assembled at build time by our own source assembler
# (qv64 asm) from resources/rom/zolrom68.s. Included from
# resources/CMakeLists.txt.
#
# The banner is the product's name and version, so the version is written
# down once, in the project.
set(QV64_ROM_BANNER "${PROJECT_NAME} ${PROJECT_VERSION}")
set(QV64_ROM_SOURCE ${CMAKE_BINARY_DIR}/resources/rom/zolrom68.s)
configure_file(${PROJECT_SOURCE_DIR}/resources/rom/zolrom68.s ${QV64_ROM_SOURCE} @ONLY)
set(QV64_ROM_IMAGE ${CMAKE_BINARY_DIR}/resources/ZolROM68.obj)
add_custom_command(OUTPUT ${QV64_ROM_IMAGE}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
                   COMMAND $<TARGET_FILE:qv64> asm ${QV64_ROM_SOURCE} -o ${QV64_ROM_IMAGE}
                           --list ${CMAKE_BINARY_DIR}/resources/rom/zolrom68.lst
                   DEPENDS qv64 ${QV64_ROM_SOURCE}
                   COMMENT "Assembling the ROM image"
                   VERBATIM)
add_custom_target(qv64_rom ALL DEPENDS ${QV64_ROM_IMAGE})
install(FILES ${QV64_ROM_IMAGE} DESTINATION share/qv64)
