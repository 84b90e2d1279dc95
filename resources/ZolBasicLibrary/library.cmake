# The shipped library folder: sample guest programs as monitor command lines
# and the program files our own monitor and assembler make of them (mkrom,
# as for the ROM). Included from resources/CMakeLists.txt.
set(QV64_LIBRARY_DIR ${CMAKE_BINARY_DIR}/resources/ZolBasicLibrary)
set(QV64_LIBRARY_FILES)
# name, first and last address of the program
foreach(sample "hello;1000;10FF" "files;1000;1BFF")
  list(GET sample 0 name)
  list(GET sample 1 first)
  list(GET sample 2 last)
  set(source ${PROJECT_SOURCE_DIR}/resources/ZolBasicLibrary/${name}.mon)
  add_custom_command(OUTPUT ${QV64_LIBRARY_DIR}/${name}.obj ${QV64_LIBRARY_DIR}/${name}.mon
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${QV64_LIBRARY_DIR}
                     COMMAND ${CMAKE_COMMAND} -E copy ${source} ${QV64_LIBRARY_DIR}/${name}.mon
                     COMMAND mkrom ${source} ${QV64_LIBRARY_DIR}/${name}.obj ${first} ${last}
                     DEPENDS mkrom ${source}
                     COMMENT "Assembling the sample ${name}"
                     VERBATIM)
  list(APPEND QV64_LIBRARY_FILES ${QV64_LIBRARY_DIR}/${name}.obj ${QV64_LIBRARY_DIR}/${name}.mon)
endforeach()
add_custom_target(qv64_library ALL DEPENDS ${QV64_LIBRARY_FILES})
install(FILES ${QV64_LIBRARY_FILES} DESTINATION share/qv64/ZolBasicLibrary)
