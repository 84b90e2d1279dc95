# The shipped library folder: sample guest programs as sources for our own
# source assembler (qv64 asm), the program files it makes of them and the
# monitor lines that type the same bytes at the ":" prompt. Included from
# resources/CMakeLists.txt.
set(QV64_LIBRARY_DIR ${CMAKE_BINARY_DIR}/resources/ZolBasicLibrary)
set(QV64_LIBRARY_FILES)
foreach(name hello files draw)
  set(source ${PROJECT_SOURCE_DIR}/resources/ZolBasicLibrary/${name}.s)
  add_custom_command(OUTPUT ${QV64_LIBRARY_DIR}/${name}.obj ${QV64_LIBRARY_DIR}/${name}.mon ${QV64_LIBRARY_DIR}/${name}.s
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${QV64_LIBRARY_DIR}
                     COMMAND ${CMAKE_COMMAND} -E copy ${source} ${QV64_LIBRARY_DIR}/${name}.s
                     COMMAND $<TARGET_FILE:qv64> asm ${source} -o ${QV64_LIBRARY_DIR}/${name}.obj
                             --monitor ${QV64_LIBRARY_DIR}/${name}.mon
                     DEPENDS qv64 ${source}
                     COMMENT "Assembling the sample ${name}"
                     VERBATIM)
  list(APPEND QV64_LIBRARY_FILES ${QV64_LIBRARY_DIR}/${name}.obj ${QV64_LIBRARY_DIR}/${name}.mon
       ${QV64_LIBRARY_DIR}/${name}.s)
endforeach()
add_custom_target(qv64_library ALL DEPENDS ${QV64_LIBRARY_FILES})
install(FILES ${QV64_LIBRARY_FILES} DESTINATION share/qv64/ZolBasicLibrary)
