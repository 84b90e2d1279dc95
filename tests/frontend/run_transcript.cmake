# Runs qv64 --batch with SCRIPT as standard input and compares its standard
# output with EXPECTED. Run statistics depend on the clock: their rate and
# milliseconds are replaced by placeholders before comparing, and so is the
# version in the ROM's banner.
include(${CMAKE_CURRENT_LIST_DIR}/batch_run.cmake)
# EXTRA: further options (a list), for runners that include this one.
qv64_run_batch(${SCRIPT} --screen ${EXTRA})
string(REGEX REPLACE "[0-9.]+,[0-9] MIPS, ([0-9.]+) instructions, [0-9.]+ ms\\."
       "<rate> MIPS, \\1 instructions, <ms> ms." out "${out}")
string(REPLACE "qv64 ${VERSION}" "qv64 <version>" out "${out}")
file(WRITE ${ACTUAL} "${out}")
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL})
  message(FATAL_ERROR "transcript differs from ${EXPECTED} (actual: ${ACTUAL})")
endif()
