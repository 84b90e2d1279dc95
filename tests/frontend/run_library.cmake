# Runs qv64 --batch --library (through run_transcript.cmake) on a fresh
# folder that holds the sample program file files.obj and a UTF-8 text:
# SCRIPT opens the text, rewrites one byte with itself and flushes, then runs
# files.obj, which works on files of its own. Afterwards the transcript must
# equal EXPECTED, the text must keep its bytes, and only the program files
# may be left in the folder.
set(library ${WORK}/library)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${library})
file(COPY ${SAMPLES}/files.obj DESTINATION ${library})
set(text "Grüße, ☺ and 😀: 中文\r\nzweite Zeile\n")
file(WRITE ${library}/utf8.txt "${text}")

set(EXTRA --library ${library} --log -)
set(ACTUAL ${WORK}/actual.out)
include(${CMAKE_CURRENT_LIST_DIR}/run_transcript.cmake)

# The text was really written back, not left alone.
string(FIND "${log}" "FSFlush: File #2 flushed." flushed)
if(flushed EQUAL -1)
  message(FATAL_ERROR "utf8.txt was not written back:\n${log}")
endif()
file(READ ${library}/utf8.txt after HEX)
file(WRITE ${WORK}/utf8.expected "${text}")
file(READ ${WORK}/utf8.expected before HEX)
if(NOT after STREQUAL before)
  message(FATAL_ERROR "utf8.txt changed: ${before} became ${after}")
endif()
qv64_expect_folder(${library} files.obj saved.obj utf8.txt)
