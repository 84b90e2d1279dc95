# --help lists the options; a wrong option, a missing library folder and a
# resource folder without the ROM image and the font are refused with status 2.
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

# A resource folder that holds one of the two files, or neither: each missing one is named.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/empty ${WORK}/rom_only)
file(COPY ${RESOURCES}/ZolROM68.obj DESTINATION ${WORK}/rom_only)
foreach(case "empty;ZolROM68.obj.*MenloRegular 16x32.font" "rom_only;lacks [^Z]*MenloRegular 16x32.font[^Z]*$")
  list(GET case 0 folder)
  list(GET case 1 wanted)
  execute_process(COMMAND ${QV64} --batch --resources ${WORK}/${folder} INPUT_FILE /dev/null
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  string(STRIP "${err}" err)
  if(NOT status EQUAL 2 OR NOT err MATCHES "the resource folder .*${folder}.* lacks" OR NOT err MATCHES "${wanted}")
    message(FATAL_ERROR "resources ${folder}: status ${status}\n${err}")
  endif()
endforeach()
# A file named on the command line that is not there: a warning, and the session runs.
execute_process(COMMAND ${QV64} --batch --resources ${RESOURCES} ${WORK}/no-such-file.obj INPUT_FILE /dev/null
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT err MATCHES "warning: no file .*no-such-file.obj")
  message(FATAL_ERROR "missing document: status ${status}\n${err}")
endif()
