# Shared by the runners of qv64 --batch: include() it after setting QV64 and
# RESOURCES.

# Runs qv64 --batch with input as standard input and the further options
# given; sets out (standard output) and log (standard error) in the caller.
function(qv64_run_batch input)
  execute_process(COMMAND ${QV64} --batch --resources ${RESOURCES} ${ARGN}
                  INPUT_FILE ${input}
                  OUTPUT_VARIABLE o
                  ERROR_VARIABLE l
                  RESULT_VARIABLE status
                  TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "qv64 ended with ${status}\n${l}")
  endif()
  set(out "${o}" PARENT_SCOPE)
  set(log "${l}" PARENT_SCOPE)
endfunction()

# Fails unless text contains every one of the wanted pieces; what names text.
function(qv64_expect_in text what)
  foreach(w IN LISTS ARGN)
    string(FIND "${text}" "${w}" at)
    if(at LESS 0)
      message(FATAL_ERROR "missing from ${what}: ${w}\n--- ${what}:\n${text}")
    endif()
  endforeach()
endfunction()

# Fails unless the file holds exactly the expected text.
function(qv64_expect_file path expected)
  file(READ ${path} held)
  if(NOT held STREQUAL expected)
    message(FATAL_ERROR "${path} holds '${held}', not '${expected}'")
  endif()
endfunction()

# Fails unless the folder holds exactly the names given (sorted), nothing else.
function(qv64_expect_folder folder)
  file(GLOB left RELATIVE ${folder} ${folder}/*)
  list(SORT left)
  if(NOT "${left}" STREQUAL "${ARGN}")
    message(FATAL_ERROR "${folder} holds '${left}', not '${ARGN}'")
  endif()
endfunction()

# Runs qv64 --terminal on a pseudo terminal (through "script") with input typed
# ahead and the further options given; sets out in the caller. Returns from
# the caller's script, skipped, where script(1) is missing.
macro(qv64_run_terminal input)
  find_program(SCRIPT_TOOL script)
  if(NOT SCRIPT_TOOL)
    message("script(1) is missing: skipped")
    return()
  endif()
  set(qv64_command "'${QV64}' --terminal --resources '${RESOURCES}'")
  foreach(option ${ARGN})
    string(APPEND qv64_command " '${option}'")
  endforeach()
  execute_process(COMMAND ${SCRIPT_TOOL} -q -e -c "${qv64_command}" /dev/null
                  INPUT_FILE ${input}
                  OUTPUT_VARIABLE out
                  RESULT_VARIABLE status
                  TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "qv64 in a terminal ended with ${status}")
  endif()
endmacro()
