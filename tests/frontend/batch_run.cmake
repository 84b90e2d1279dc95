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
