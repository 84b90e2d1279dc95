# qv64 without --batch on a pseudo terminal (through "script"): keys typed
# ahead are read raw, the window is drawn with ANSI colours, "q" ends the
# program and the terminal is given back (alternate screen left). The log
# goes to the state folder's file, and what the guest writes to standard
# output (slot 3) goes there too.
include(${CMAKE_CURRENT_LIST_DIR}/batch_run.cmake)
# A state folder of its own: other runs rotate the shared one's log.
set(ENV{XDG_STATE_HOME} $ENV{XDG_STATE_HOME}/terminal)
set(log_file $ENV{XDG_STATE_HOME}/qv64/qv64.log)
file(REMOVE ${log_file})
qv64_run_terminal(${INPUT})
string(ASCII 27 ESC)
foreach(wanted "=1E" "${ESC}[38;2;" "${ESC}[?1049l")
  string(FIND "${out}" "${wanted}" at)
  if(at LESS 0)
    message(FATAL_ERROR "missing from the terminal output: ${wanted}")
  endif()
endforeach()
file(READ ${log_file} log)
qv64_expect_in("${log}" "the log file" "cpu68_Run: _Core00 started" "PutSlot#3: A\n")

# The log cannot go to standard error when that is the terminal the window is
# drawn in: --verbose and --log - are refused there.
foreach(option --verbose "--log=-")
  execute_process(COMMAND ${SCRIPT_TOOL} -q -e -c "'${QV64}' --terminal --resources '${RESOURCES}' ${option}" /dev/null
                  INPUT_FILE /dev/null OUTPUT_VARIABLE out RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 2 OR NOT out MATCHES "the log cannot go to standard error")
    message(FATAL_ERROR "${option} in the terminal: status ${status}\n${out}")
  endif()
endforeach()
