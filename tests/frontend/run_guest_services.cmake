# A guest program typed at the prompt of qv64 --batch uses the coprocessor:
# it prints to the printer (read through --printer FILE) and to standard
# output, reads printed characters back, runs a monitor line and reads its
# output, dumps, disassembles and assembles, and ends on an unknown command.
# "X" and "$" print their tables before it.
set(printer ${WORK}/guest_services_printer.txt)
file(REMOVE ${printer})
execute_process(COMMAND ${QV64} --batch --resources ${RESOURCES} --printer ${printer}
                INPUT_FILE ${SCRIPT}
                OUTPUT_VARIABLE out
                ERROR_VARIABLE log
                RESULT_VARIABLE status
                TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qv64 ended with ${status}\n${log}")
endif()

# What the guest wrote to standard output, between the transcript's lines.
set(wanted
    "2000G\nHe\n"                                              # two characters read back from the printer
    "\n0000003000: AB CD                                            «Í\n"  # "Monitor", then ReadText
    "0000003000: AB CD EF                                         «Íï\n"  # HexDump
    "0000002000: 80 BE 2300                JSR.X    2300\n"     # DisAsm
    "0000003100: 00                        NOP\n"               # Assemble, then DisAsm
    "A\n"                                                       # WriteText, ReadText, then V at the end
    "= Freier cpu-Anwenderspeicher (64 M)"                      # "X"
    "NOP       ADD.B     ADDC.B    ")                           # "$"
foreach(w IN LISTS wanted)
  string(FIND "${out}" "${w}" at)
  if(at LESS 0)
    message(FATAL_ERROR "missing from standard output: ${w}\n--- output:\n${out}")
  endif()
endforeach()
string(FIND "${log}" "cpu68_Coprocessor: Unknown command #40." at)
if(at LESS 0)
  message(FATAL_ERROR "the unknown command was not logged\n--- log:\n${log}")
endif()

# "Hello" and a return went to the printer; the guest read "He" back.
file(READ ${printer} printed)
if(NOT printed STREQUAL "llo\n")
  message(FATAL_ERROR "printer file holds '${printed}', not 'llo\\n'")
endif()
