# A guest that never ends, under each limit: stopped, the lines after it
# still run, and qv64 ends with the limit's message and status 124. Without a
# limit the session would never end: the test's own timeout catches that.
cmake_policy(SET CMP0007 NEW)
set(case1 --max-instructions 200000)
set(message1 "--max-instructions 200000")
set(case2 --timeout 0.3)
set(message2 "--timeout 0.3 seconds")
set(case3 --timeout=0.3)
set(message3 "--timeout 0.3 seconds")
foreach(k 1 2 3)
  execute_process(COMMAND ${QV64} --batch --resources ${RESOURCES} ${case${k}}
                  INPUT_FILE ${SCRIPT} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 124 OR NOT err MATCHES "guest code ran past ${message${k}} and was stopped"
     OR NOT out MATCHES "0000000300: 41 ")
    message(FATAL_ERROR "${case${k}}: status ${status}\n${err}\n${out}")
  endif()
endforeach()
# A session that stays inside its limits ends as usual.
execute_process(COMMAND ${QV64} --batch --resources ${RESOURCES} --timeout 60 --max-instructions 1000000
                INPUT_FILE /dev/null OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0 OR err MATCHES "ran past")
  message(FATAL_ERROR "inside the limits: status ${status}\n${err}")
endif()
# Values that are no limit, and a limit without --batch, are refused.
foreach(args "--batch;--timeout;0" "--batch;--timeout;-1" "--batch;--timeout;soon" "--batch;--max-instructions;1.5"
             "--batch;--max-instructions;0" "--batch;--max-instructions" "--timeout;5" "--max-instructions=5")
  execute_process(COMMAND ${QV64} ${args} INPUT_FILE /dev/null OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 2 OR NOT err MATCHES "--timeout|--max-instructions")
    message(FATAL_ERROR "${args}: status ${status}\n${err}")
  endif()
endforeach()
