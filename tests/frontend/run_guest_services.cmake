# A guest program typed at the prompt of qv64 --batch uses the coprocessor:
# it prints to the printer (read through --printer FILE) and to standard
# output, reads printed characters back (also through the ROM's slot
# routines, and from the pasteboard), runs a monitor line and reads its
# output, dumps, disassembles and assembles, and ends on an unknown command.
# "X" and "$" print their tables before it.
include(${CMAKE_CURRENT_LIST_DIR}/batch_run.cmake)
set(printer ${WORK}/guest_services_printer.txt)
file(REMOVE ${printer})
qv64_run_batch(${SCRIPT} --printer ${printer} --log -)

# What the guest wrote to standard output, between the transcript's lines.
qv64_expect_in("${out}" "standard output"
               "2000G\nHe\n"                                              # two characters read back from the printer
               "\n0000003000: AB CD                                            «Í\n"  # "Monitor", then ReadText
               "0000003000: AB CD EF                                         «Íï\n"  # HexDump
               "0000002000: 80 BE 2300                JSR.X    2300\n"     # DisAsm
               "0000003100: 00                        NOP\n"               # Assemble, then DisAsm
               "A\nZ\n"                                                    # WriteText, ReadText, V at the end;
                                                                          # the pasteboard through the ROM
               "= Freier cpu-Anwenderspeicher (64 M)"                      # "X"
               "NOP       ADD.B     ADDC.B    ")                           # "$"
qv64_expect_in("${log}" "the log" "cpu68_Coprocessor: Unknown command #40.")
# "Hello" and a return went to the printer. The guest read "He" back out of the
# printer's buffer; the file keeps what was printed.
qv64_expect_file(${printer} "Hello\n")
