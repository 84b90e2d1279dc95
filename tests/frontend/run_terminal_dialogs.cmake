# R, W and Ctrl-W in the terminal front end (on a pseudo terminal through
# "script"): the dialogs take the keys typed ahead. W saves t.obj, R loads it
# at 2000, W saves that copy as u.bin, which must hold the bytes typed. (Keys
# typed ahead meet the terminal before qv64 makes it raw, where Ctrl-W erases
# a word: Ctrl-W itself is left to the batch and desktop runs.)
find_program(SCRIPT_TOOL script)
if(NOT SCRIPT_TOOL)
  message("script(1) is missing: skipped")
  return()
endif()
set(library ${WORK}/terminal_dialogs)
file(REMOVE_RECURSE ${library})
file(MAKE_DIRECTORY ${library})
set(input ${WORK}/terminal_dialogs.txt)
file(WRITE ${input} "1000:41 42 43\r1000.1002W\rt.obj\r2000R\rt\r2000.2002W\ru.bin\rq\r")
execute_process(COMMAND ${SCRIPT_TOOL} -q -e -c
                        "'${QV64}' --terminal --resources '${RESOURCES}' --library '${library}'" /dev/null
                INPUT_FILE ${input}
                OUTPUT_VARIABLE out
                RESULT_VARIABLE status
                TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qv64 in a terminal ended with ${status}")
endif()
file(GLOB left RELATIVE ${library} ${library}/*)
list(SORT left)
if(NOT left STREQUAL "t.obj;u.bin")
  message(FATAL_ERROR "the library folder holds ${left}")
endif()
file(READ ${library}/u.bin saved)
string(FIND "${saved}" "Filename: u.bin\r" named)
string(FIND "${saved}" "\r\r00002000: 41 42 43 " data)
if(NOT named EQUAL 0 OR data LESS 0)
  message(FATAL_ERROR "u.bin holds '${saved}'")
endif()
