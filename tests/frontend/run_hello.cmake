# The sample hello, typed line by line (its comments left out) and called:
# its line reaches the monitor window, the printer and standard output.
file(STRINGS ${SOURCE} lines)
set(script "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^;")
    string(APPEND script "${line}\n")
  endif()
endforeach()
string(APPEND script "\n1000G\n")
set(input ${WORK}/hello_script.txt)
set(printer ${WORK}/hello_printer.txt)
file(WRITE ${input} "${script}")
file(REMOVE ${printer})
execute_process(COMMAND ${QV64} --batch --resources ${RESOURCES} --printer ${printer}
                INPUT_FILE ${input}
                OUTPUT_VARIABLE out
                ERROR_VARIABLE log
                RESULT_VARIABLE status
                TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qv64 ended with ${status}\n${log}")
endif()
# Once from standard output, once from the monitor window's transcript.
string(FIND "${out}" ":1000G\nHello, world!\nHello, world!\n" at)
if(at LESS 0)
  message(FATAL_ERROR "hello did not print twice:\n${out}")
endif()
file(READ ${printer} printed)
if(NOT printed STREQUAL "Hello, world!\n")
  message(FATAL_ERROR "printer file holds '${printed}'")
endif()
