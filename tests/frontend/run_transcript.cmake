# Runs qv64 --batch with SCRIPT as standard input and compares its standard
# output with EXPECTED. Run statistics depend on the clock: their rate and
# milliseconds are replaced by placeholders before comparing.
# EXTRA: further options (a list), for scripts that include this one.
execute_process(COMMAND ${QV64} --batch --screen --resources ${RESOURCES} ${EXTRA}
                INPUT_FILE ${SCRIPT}
                OUTPUT_VARIABLE out
                ERROR_VARIABLE log
                RESULT_VARIABLE status
                TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qv64 ended with ${status}\n${log}")
endif()
string(REGEX REPLACE "[0-9.]+,[0-9] MIPS, ([0-9.]+) instructions, [0-9.]+ ms\\."
       "<rate> MIPS, \\1 instructions, <ms> ms." out "${out}")
file(WRITE ${ACTUAL} "${out}")
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL})
  message(FATAL_ERROR "transcript differs from ${EXPECTED} (actual: ${ACTUAL})")
endif()
