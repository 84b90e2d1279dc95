# The sample hello, piped as it is (its comment lines are skipped) and called:
# its line reaches the monitor window, the printer and standard output.
include(${CMAKE_CURRENT_LIST_DIR}/batch_run.cmake)
file(READ ${SOURCE} script)
string(APPEND script "\n1000G\n")
set(input ${WORK}/hello_script.txt)
set(printer ${WORK}/hello_printer.txt)
file(WRITE ${input} "${script}")
file(REMOVE ${printer})
qv64_run_batch(${input} --printer ${printer})
# Once from standard output while the code runs; once from the monitor
# window's buffer, which is printed after the line, below the run statistics.
string(REGEX REPLACE "[0-9.]+,[0-9] MIPS, ([0-9.]+) instructions, [0-9.]+ ms\\."
       "<rate> MIPS, \\1 instructions, <ms> ms." out "${out}")
qv64_expect_in("${out}" "standard output"
               ":1000G\nHello, world!\n<rate> MIPS, 214 instructions, <ms> ms.\nHello, world!\n")
qv64_expect_file(${printer} "Hello, world!\n")
