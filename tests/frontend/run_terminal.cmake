# qv64 without --batch on a pseudo terminal (through "script"): keys typed
# ahead are read raw, the window is drawn with ANSI colours, "q" ends the
# program and the terminal is given back (alternate screen left).
find_program(SCRIPT_TOOL script)
if(NOT SCRIPT_TOOL)
  message("script(1) is missing: skipped")
  return()
endif()
execute_process(COMMAND ${SCRIPT_TOOL} -q -e -c "'${QV64}' --terminal --resources '${RESOURCES}'" /dev/null
                INPUT_FILE ${INPUT}
                OUTPUT_VARIABLE out
                RESULT_VARIABLE status
                TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qv64 in a terminal ended with ${status}")
endif()
string(ASCII 27 ESC)
foreach(wanted "=1E" "${ESC}[38;2;" "${ESC}[?1049l")
  string(FIND "${out}" "${wanted}" at)
  if(at LESS 0)
    message(FATAL_ERROR "missing from the terminal output: ${wanted}")
  endif()
endforeach()
