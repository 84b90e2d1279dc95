# The library folder the guest file system starts in: the sample programs'
# monitor lines, and their program files assembled from them at build time
# by our own monitor (tools/mkrom). Included from resources/CMakeLists.txt.
set(QV64_LIBRARY_DIR ${CMAKE_BINARY_DIR}/resources/ZolBasicLibrary)
set(QV64_LIBRARY_FILES)

# name, then the address range its program file holds.
foreach(sample "files 1000 1BFF")
  separate_arguments(sample)
  list(GET sample 0 name)
  list(GET sample 1 first)
  list(GET sample 2 last)
  set(source ${CMAKE_CURRENT_LIST_DIR}/${name}.mon)
  add_custom_command(OUTPUT ${QV64_LIBRARY_DIR}/${name}.mon ${QV64_LIBRARY_DIR}/${name}.obj
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${QV64_LIBRARY_DIR}
                     COMMAND ${CMAKE_COMMAND} -E copy ${source} ${QV64_LIBRARY_DIR}/${name}.mon
                     COMMAND mkrom ${source} ${QV64_LIBRARY_DIR}/${name}.obj ${first} ${last}
                     DEPENDS mkrom ${source}
                     COMMENT "Assembling the sample ${name}"
                     VERBATIM)
  list(APPEND QV64_LIBRARY_FILES ${QV64_LIBRARY_DIR}/${name}.mon ${QV64_LIBRARY_DIR}/${name}.obj)
endforeach()
add_custom_target(qv64_library ALL DEPENDS ${QV64_LIBRARY_FILES})
install(FILES ${QV64_LIBRARY_FILES} DESTINATION share/qv64/ZolBasicLibrary)
