# The sample files, typed as its monitor lines (comments left out, blank
# lines kept: one ends the assembler input) and called with 1000G on an empty
# library folder: every step reports, and only the program file it saved is
# left behind.
include(${CMAKE_CURRENT_LIST_DIR}/batch_run.cmake)
file(READ ${SOURCE} source)
string(REGEX REPLACE "(^|\n)(;[^\n]*\n)+" "\\1" script "${source}")
string(APPEND script "1000G\n")
set(library ${WORK}/files_source_library)
file(REMOVE_RECURSE ${library})
file(MAKE_DIRECTORY ${library})
file(WRITE ${WORK}/files_source.txt "${script}")
qv64_run_batch(${WORK}/files_source.txt --library ${library})
qv64_expect_in("${out}" "standard output"
               "files: a file in the library folder\nFSCreate demo.txt\n"
               "FSReadStr: Zeile eins\nFSReadStr: Zeile zwei\nFSSearchStr zwei: position 17\n"
               "FSDelete refused: the file is locked\n"
               "FSBinInfo CPU: 68QV64\nFSBinRun saved.obj\nhello from saved.obj\n")
file(GLOB left RELATIVE ${library} ${library}/*)
if(NOT left STREQUAL "saved.obj")
  message(FATAL_ERROR "the library folder holds ${left}")
endif()
