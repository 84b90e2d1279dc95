# qv64 without --batch on a pseudo terminal (through "script"): keys typed
# ahead are read raw, the window is drawn with ANSI colours, "q" ends the
# program and the terminal is given back (alternate screen left).
include(${CMAKE_CURRENT_LIST_DIR}/batch_run.cmake)
qv64_run_terminal(${INPUT})
string(ASCII 27 ESC)
foreach(wanted "=1E" "${ESC}[38;2;" "${ESC}[?1049l")
  string(FIND "${out}" "${wanted}" at)
  if(at LESS 0)
    message(FATAL_ERROR "missing from the terminal output: ${wanted}")
  endif()
endforeach()
