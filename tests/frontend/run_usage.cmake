# --help lists the options; a wrong option is refused with status 2.
execute_process(COMMAND ${QV64} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT help MATCHES "--batch" OR NOT help MATCHES "--resources")
  message(FATAL_ERROR "--help: status ${status}\n${help}")
endif()
execute_process(COMMAND ${QV64} --no-such-option OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 2 OR NOT err MATCHES "unknown option: --no-such-option")
  message(FATAL_ERROR "wrong option: status ${status}\n${err}")
endif()
execute_process(COMMAND ${QV64} --batch --library /nonexistent/qv64-library
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 2 OR NOT err MATCHES "the library folder .*/nonexistent/qv64-library.* does not exist")
  message(FATAL_ERROR "missing library: status ${status}\n${err}")
endif()
